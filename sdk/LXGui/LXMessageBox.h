#pragma once

#include "LXGuiGlobal.h"

#include <QList>
#include <QString>

class QWidget;

// A modal question.
//
// Contract: ShowInformation shows title and text with one button per set bit of
// buttons: Ok is the confirming button, every other set bit a declining one
// (labelled by its name: Yes, No, Close, else "Cancel"). It returns the value of the pressed button, or 0 when the box was
// closed without a button (Escape, close button). Buttons 0 shows an OK button.
class LXGUI_EXPORT LXMessageBox
{
public:
    enum : int {
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Close = 0x00200000,
    };

    static int ShowInformation(QWidget* parent, const QString& strTitle, const QString& strText,
                               int iButtons);

    // --- Test seams ---------------------------------------------------------
    // Queues an answer: the next ShowInformation returns it without showing a box.
    static void SetNextAnswer(int iButton);
    // Drops queued answers and the record of questions.
    static void ResetSeams();
    struct Question
    {
        QString strTitle;
        QString strText;
        int iButtons = 0;
    };
    // Every question asked since the last ResetSeams, oldest first.
    static QList<Question> AskedQuestions();
};
