#pragma once

// Test seam: makes the next CTorvianHttp objects fail to create their libcurl
// handle, so the handle-less paths can be exercised. Not part of the plugin interface.
namespace kovara::http::seam {

void setHandleCreationFails(bool bFails);

}  // namespace kovara::http::seam
