#pragma once

namespace kovara::host {

// Acts on the main form's answer: restart, upgrade hand-off or one reload. Gives the
// process exit code.
int ActOnExitAction(int answer);

}  // namespace kovara::host
