// The main form's mail settings, reached the way a module reaches them: message
// 22 to the main window opens the modal dialog (answered here by a timer), and
// what the operator saves is what QSystem then reads, from the preferences file.
// A password is kept only when the operator asks, never in the preferences file,
// and never in the log.
#include "tests/support/LogCapture.h"
#include "tests/support/MainFormUnderTest.h"

#include <LXPluginAPI/IWidget.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The password typed into the dialog; its exact text is searched for afterwards in the settings
// file, the password file and every captured log line.
const char kPassword[] = "s3cret-Pa55";

// What the operator does in the dialog: fills it in and presses OK or Cancel.
struct Answer
{
    bool bEnable = true;
    QString strServer = QStringLiteral("smtp.example.com");
    QString strRecipients = QStringLiteral("ops@example.com; guard@example.com");
    // False by default, so a row must opt in before a password file is expected.
    bool bRemember = false;
    // False presses Cancel, which the rows expect to give result 0 and save nothing.
    bool bOk = true;
};

// Gives the active modal widget only when it has a descendant named MailSettingsDialog; any other
// modal gives null, so the driver leaves it alone.
QWidget* MailDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->findChild<QWidget*>(QStringLiteral("MailSettingsDialog")) ? modal : nullptr;
}

// The lookups are not checked for null, so every object name here must exist in the dialog. The
// account is always "alarms" and the password always kPassword; only the other fields come from
// answer.
void Fill(QWidget* dialog, const Answer& answer)
{
    dialog->findChild<QCheckBox*>(QStringLiteral("chkEnable"))->setChecked(answer.bEnable);
    dialog->findChild<QLineEdit*>(QStringLiteral("edtServer"))->setText(answer.strServer);
    dialog->findChild<QLineEdit*>(QStringLiteral("edtAccount"))->setText(QStringLiteral("alarms"));
    dialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QLatin1String(kPassword));
    dialog->findChild<QCheckBox*>(QStringLiteral("chkRememberPassword"))->setChecked(answer.bRemember);
    dialog->findChild<QLineEdit*>(QStringLiteral("edtRecipients"))->setText(answer.strRecipients);
}

}  // namespace

// RunShell blocks until the main window closes, so every case drives the form from timers that
// fire inside that call.
class TestDavruneMailSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void message22_data();
    void message22();
    void incompleteSettingsKeepTheDialogOpen();

private:
    // Runs the main form, sends message 22 once it shows and lets answerDialog act
    // on every showing of the dialog (the number of the showing passed). Gives the
    // message's result; dialogs receives how often the dialog was seen.
    long long RunMessage22(const std::function<void(QWidget*, int)>& answerDialog, int* dialogs);
    // Both files live in the temporary folder's Conf subfolder, which initTestCase creates; init
    // deletes both before each case.
    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("Conf/Settings.ini")); }
    QString PasswordPath() const { return m_dir.filePath(QStringLiteral("Conf/MailPassword")); }

    // Loads the main form plugin named by the DAVRUNE_PLUGIN build define, once for the whole
    // class.
    kovara::test::MainFormUnderTest m_mainForm{QStringLiteral(DAVRUNE_PLUGIN)};
    LXPluginAPI::IWidget* m_shell = nullptr;
    QTemporaryDir m_dir;
};

void TestDavruneMailSettings::initTestCase()
{
    m_shell = m_mainForm.shell();
    // A failed plugin load stops here with the loader's error text, before any case runs.
    QVERIFY2(m_shell, qPrintable(m_mainForm.errorString()));
    QVERIFY(m_dir.isValid());
    // Conf must exist before a case writes Settings.ini, since QFile does not create folders.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Conf")));
    // The operator comes from the file in every case here.
    qunsetenv("KOVARA_OPERATOR");
}

void TestDavruneMailSettings::init()
{
    // Each case starts with neither file, so a password file found later was written by that case.
    QFile::remove(SettingsPath());
    QFile::remove(PasswordPath());
}

long long TestDavruneMailSettings::RunMessage22(const std::function<void(QWidget*, int)>& answerDialog,
                                                int* dialogs)
{
    // Stays -1 only if message 22 was never sent, for example when no window showed before the
    // 20-second cut-off.
    long long result = -1;
    int seen = 0;
    QWidget* lastDialog = nullptr;
    QTimer driver;
    bool sent = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (QWidget* dialog = MailDialog()) {
            // A showing counts as new when the widget differs or lacks the "answered" property;
            // this keeps the 50 ms driver from answering the same open dialog on every tick.
            if (dialog != lastDialog || dialog->property("answered").isNull()) {
                lastDialog = dialog;
                dialog->setProperty("answered", true);
                // ++seen passes 1 for the first showing, 2 for a second, and so on.
                answerDialog(dialog, ++seen);
            }
            // While a mail dialog is up, nothing else happens on this tick.
            return;
        }
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        // sent keeps message 22 from being posted again on later ticks once the dialog has closed.
        if (!window || sent)
            return;
        sent = true;
        // Queued: the driver keeps ticking while the dialog runs its own loop.
        QTimer::singleShot(0, window, [&result, window] {
            // The window is closed only after QtSendMessage returns with the operator's answer,
            // which ends RunShell.
            result = QCommon::QtSendMessage(window, QtMessageEvent::MessageOpenMailSettings, 0, 0);
            window->close();
        });
    });
    driver.start(50);
    // After 20 seconds, any modal and all windows are closed so a broken case fails instead of
    // hanging. Because the call is tied to driver, it is dropped when driver goes out of scope.
    QTimer::singleShot(20000, &driver, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::closeAllWindows();
    });
    // Both timers fire inside the event loop that RunShell runs.
    m_shell->RunShell("Kovara-AC");
    if (dialogs)
        *dialogs = seen;
    return result;
}

void TestDavruneMailSettings::message22_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<long long>("result");
    QTest::addColumn<bool>("usable");

    // admin has an empty DeniedRights entry and viewer a nonzero one; only the operator named
    // under [Operator] changes between rows.
    const QByteArray admin("[Operator]\nName=admin\n[Operators]\nadmin\\DeniedRights=\n"
                           "viewer\\DeniedRights=32768\n");
    // Columns after ini: OK pressed, remember checked, expected dialog showings, expected message
    // result (1 saved, 0 otherwise), and whether mail is usable afterwards.
    QTest::newRow("saved") << admin << true << false << 1 << 1LL << true;
    QTest::newRow("saved, password remembered") << admin << true << true << 1 << 1LL << true;
    QTest::newRow("cancelled") << admin << false << true << 1 << 0LL << false;
    // With this operator no dialog appears at all, the message gives 0, and mail stays unusable.
    QTest::newRow("operator without the right")
        << QByteArray("[Operator]\nName=viewer\n[Operators]\nadmin\\DeniedRights=\n"
                      "viewer\\DeniedRights=32768\n")
        << true << false << 0 << 0LL << false;
}

void TestDavruneMailSettings::message22()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, ok);
    QFETCH(bool, remember);
    QFETCH(int, dialogs);
    QFETCH(long long, result);
    QFETCH(bool, usable);

    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    // QSystem is one instance shared by all cases, so each case reloads it from the file it has
    // just written.
    QSystem* system = QSystem::GetInstance();
    QVERIFY(system->Load(SettingsPath()));

    Answer answer;
    answer.bRemember = remember;
    answer.bOk = ok;
    kovara::test::LogCapture log;
    // Starting at -1 makes a count that was never stored show up as a mismatch.
    int seen = -1;
    const long long answered = RunMessage22(
        [&answer](QWidget* dialog, int) {
            Fill(dialog, answer);
            const char* button = answer.bOk ? "btnOk" : "btnCancel";
            dialog->findChild<QAbstractButton*>(QLatin1String(button))->click();
        },
        &seen);
    QCOMPARE(seen, dialogs);
    QCOMPARE(answered, result);

    // Usable means enabled, with a first recipient that is not empty.
    const auto mailUsable = [system] {
        const QStringList entries = system->GetMailList();
        return system->IsMailEnabled() && !entries.isEmpty() && !entries.first().isEmpty();
    };
    QCOMPARE(mailUsable(), usable);
    // What QSystem answers is what the file holds.
    QVERIFY(system->Load(SettingsPath()));
    QCOMPARE(mailUsable(), usable);
    if (usable) {
        QCOMPARE(system->GetMailList(), QStringList({"ops@example.com", "guard@example.com"}));
        const QSettings saved(SettingsPath(), QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("Mail/Server")).toString(),
                 QStringLiteral("smtp.example.com"));
    }

    QFile settingsFile(SettingsPath());
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    // Whatever the row, the password text must not appear in the settings file.
    QVERIFY(!settingsFile.readAll().contains(kPassword));
    // A password file is expected only when OK was pressed with remember checked and a dialog was
    // seen; in the "cancelled" row remember is checked but no file may exist.
    const bool kept = ok && remember && dialogs > 0;
    QCOMPARE(QFile::exists(PasswordPath()), kept);
    if (kept) {
        QFile password(PasswordPath());
        // Masking out owner and user read/write must leave no bits, so group and others get no
        // access to the password file.
        QCOMPARE(password.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                             QFile::WriteUser),
                 QFileDevice::Permissions());
        QVERIFY(password.open(QIODevice::ReadOnly));
        QCOMPARE(password.readAll(), QByteArray(kPassword));
    }
    // No captured log line may contain the password, whatever the row.
    for (const QString& line : log.messages())
        QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
}

void TestDavruneMailSettings::incompleteSettingsKeepTheDialogOpen()
{
    QVERIFY(QSystem::GetInstance()->Load(SettingsPath()));
    QString firstProblem;
    int seen = 0;
    const long long answered = RunMessage22(
        [&firstProblem](QWidget* dialog, int) {
            Answer answer;
            // An empty server, with everything else filled in, makes OK fail validation.
            answer.strServer.clear();
            Fill(dialog, answer);
            auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("btnOk"));
            ok->click();
            // The dialog is still open after the refused OK, so its error label can be read before
            // Cancel.
            firstProblem = dialog->findChild<QLabel*>(QStringLiteral("lblError"))->text();
            // Still open: the operator gives up.
            dialog->findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click();
        },
        &seen);
    // seen stays 1: after the refused OK the same widget keeps its "answered" property, so the
    // driver does not answer it again.
    QCOMPARE(seen, 1);
    QCOMPARE(answered, 0LL);
    QCOMPARE(firstProblem, QStringLiteral("Enter the SMTP server."));
    // Nothing was saved, so QSystem still holds what it loaded at the start from the absent
    // settings file.
    QVERIFY(!QSystem::GetInstance()->IsMailEnabled());
}

// QTEST_MAIN creates a full QApplication, which the widgets and modal dialogs need.
QTEST_MAIN(TestDavruneMailSettings)
#include "tst_DavruneMailSettings.moc"
