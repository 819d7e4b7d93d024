#pragma once

#include <QApplication>

// The application object. Beyond QApplication it gives every widget whose text is
// shown cut short a tooltip with the full text, and swallows application font changes.
class CKVRApplication : public QApplication
{
    Q_OBJECT

public:
    CKVRApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Handles a tooltip request for a widget without a tooltip of its own. Returns
    // false when Qt should deliver the event as usual; otherwise consumed holds the
    // result of notify.
    static bool handleShortenedTextToolTip(QWidget* widget, QEvent* event, bool& consumed);
};
