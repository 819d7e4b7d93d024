/*
 * Shows a modal question box built on the frameless dialog and returns the value of the pressed
 * button. Before anything is shown, every call is recorded in a process-wide list. If answers have
 * been queued with SetNextAnswer, the oldest queued answer is returned and no dialog opens, which
 * lets tests drive code that asks questions. ResetSeams clears both the queue and the record.
 */
#include <LXGui/LXMessageBox.h>

#include <LXGui/LXDialog.h>
#include <LXGui/LXPushButton.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QQueue>
#include <QVBoxLayout>

namespace {

// Answers are used oldest first; asked grows with every call, whether or not the call was answered
// from the queue.
struct SeamState
{
    QQueue<int> answers;
    QList<LXMessageBox::Question> asked;
};

// A function-local static, created on first use.
SeamState& Seams()
{
    static SeamState state;
    return state;
}

QString ButtonText(int iButton)
{
    switch (iButton) {
    case LXMessageBox::Ok: return QCoreApplication::translate("LXMessageBox", "OK");
    case LXMessageBox::Yes: return QCoreApplication::translate("LXMessageBox", "Yes");
    case LXMessageBox::No: return QCoreApplication::translate("LXMessageBox", "No");
    case LXMessageBox::Close: return QCoreApplication::translate("LXMessageBox", "Close");
    // Any value other than the four named buttons gets the Cancel label.
    default: return QCoreApplication::translate("LXMessageBox", "Cancel");
    }
}

// The question box: a dialog whose result code is the pressed button's value.
class QuestionDialog : public LXDialog
{
public:
    QuestionDialog(QWidget* parent, const QString& strTitle, const QString& strText, int iButtons)
        : LXDialog(parent, LXDialog::CloseButton)
    {
        setObjectName(QStringLiteral("LXMessageBox"));
        SetTitle(strTitle);

        auto* label = new QLabel(strText, this);
        label->setObjectName(QStringLiteral("lblText"));
        label->setWordWrap(true);
        label->setMinimumWidth(280);
        label->setContentsMargins(16, 16, 16, 8);
        BodyLayout()->addWidget(label, 1);

        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 6, 10, 10);
        rowLayout->addStretch(1);
        // A zero mask still gets an OK button, so the box always has a button to dismiss it.
        if (iButtons == 0)
            iButtons = LXMessageBox::Ok;
        // Confirming button first, then the declining ones in bit order.
        if (iButtons & LXMessageBox::Ok)
            AddButton(rowLayout, LXMessageBox::Ok);
        // Buttons other than OK appear in ascending order of their flag values; a set bit with no
        // named button gets a Cancel label.
        for (int bit = 0; bit < 31; ++bit) {
            const int value = 1 << bit;
            if (value != LXMessageBox::Ok && (iButtons & value))
                AddButton(rowLayout, value);
        }
        BodyLayout()->addWidget(row);
    }

private:
    void AddButton(QHBoxLayout* layout, int iValue)
    {
        auto* button = new LXPushButton(ButtonText(iValue), this);
        // The object name is "btn" followed by the value in hex, so a value of 0x400 gives btn400.
        button->setObjectName(QStringLiteral("btn%1").arg(iValue, 0, 16));
        button->setMinimumSize(70, 24);
        // Only OK is autoDefault, which makes it the button Enter presses.
        button->setAutoDefault(iValue == LXMessageBox::Ok);
        // done(iValue) ends exec() with the button's flag value as the result code.
        connect(button, &QPushButton::clicked, this, [this, iValue] { done(iValue); });
        layout->addWidget(button);
    }
};

}  // namespace

int LXMessageBox::ShowInformation(QWidget* parent, const QString& strTitle, const QString& strText,
                                  int iButtons)
{
    SeamState& seams = Seams();
    seams.asked.append(Question{strTitle, strText, iButtons});
    // A queued answer skips the dialog; the question has already been recorded either way.
    if (!seams.answers.isEmpty())
        return seams.answers.dequeue();

    QuestionDialog dialog(parent, strTitle, strText, iButtons);
    const int result = dialog.exec();
    // QDialog::Rejected (0) stands for "closed without a button".
    return result;
}

void LXMessageBox::SetNextAnswer(int iButton)
{
    Seams().answers.enqueue(iButton);
}

void LXMessageBox::ResetSeams()
{
    // Replacing the whole state clears the queued answers and the record together.
    Seams() = SeamState();
}

// Returns the record by value, so later calls do not change a list already taken.
QList<LXMessageBox::Question> LXMessageBox::AskedQuestions()
{
    return Seams().asked;
}
