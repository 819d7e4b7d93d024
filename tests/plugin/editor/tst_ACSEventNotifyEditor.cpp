// The notify tab: the two switches, the e-map flag passing through, and what
// turning mail on does while the mail settings are usable or not: the prompt, the
// right, message 22 to the host and the recheck. Showing a scheme never prompts
// and never changes it. Real widgets on the offscreen platform; the host's
// message target is a test object that plays the operator saving settings.

#include "plugin/editor/ACSEventNotifyEditor.h"
#include "plugin/entry/LogicServices.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSwitchButton.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Mail settings that IsMailUsable accepts: enabled, with one entry.
const char kUsableMail[] = "[Mail]\nEnabled=true\nEntries=ops@example.com\n";
// Settings that deny the operator a right; confirming the mail prompt with them shows the no-right
// notice instead of sending message 22.
const char kNoRight[] = "[Operator]\nDeniedRights=32768\n";

// The main form as the message target: counts message 22 and, while there, makes
// the mail settings usable or leaves them as they are.
class MailSettingsHost : public QObject
{
public:
    int iMessages = 0;
    // Set per row: whether handling message 22 leaves the mail settings usable for the editor's
    // recheck.
    bool bOperatorSaves = false;

    // Only message events are handled here; every other event goes on to QObject. Every message
    // event is consumed, whether or not it is message 22.
    bool event(QEvent* event) override
    {
        if (event->type() != QtMessageEvent::EventType())
            return QObject::event(event);
        const auto* message = static_cast<QtMessageEvent*>(event);
        if (message->Message() == QtMessageEvent::MessageOpenMailSettings) {
            ++iMessages;
            // Writing enabled mail with an entry makes IsMailUsable true, so the editor's recheck
            // after the message sees usable settings.
            if (bOperatorSaves) {
                QSystem::GetInstance()->SetMailEnabled(true);
                QSystem::GetInstance()->SetMailList({QStringLiteral("ops@example.com")});
            }
        }
        return true;
    }
};

}  // namespace

class tst_ACSEventNotifyEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void flagsRoundTrip_data();
    void flagsRoundTrip();
    void turningMailOn_data();
    void turningMailOn();
    void turningMailOffAsksNothing();
    void loadingIsNotEditing_data();
    void loadingIsNotEditing();
    void usableMail_data();
    void usableMail();

private:
    // Replaces Settings.ini with the given text and reloads QSystem from it; an empty array leaves
    // a file with no settings.
    void LoadSettings(const QByteArray& ini);
    LXSwitchButton* Switch(const char* name) const
    {
        return m_editor->findChild<LXSwitchButton*>(QLatin1String(name));
    }

    QTemporaryDir m_dir;
    // Registered as the message target; the test reads iMessages right after the click without
    // waiting, so message 22 must arrive synchronously.
    MailSettingsHost m_host;
    std::unique_ptr<ACSEventNotifyEditor> m_editor;
};

void tst_ACSEventNotifyEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Tamsic::LogicServices::Instance().messageTarget = &m_host;
}

void tst_ACSEventNotifyEditor::init()
{
    // Each test starts with empty settings, no queued answers or recorded questions, no shown
    // notices and a reset host.
    LoadSettings(QByteArray());
    LXMessageBox::ResetSeams();
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
    m_host.iMessages = 0;
    m_host.bOperatorSaves = false;
    m_editor = std::make_unique<ACSEventNotifyEditor>();
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void tst_ACSEventNotifyEditor::cleanup()
{
    m_editor.reset();
    LXMessageBox::ResetSeams();
}

void tst_ACSEventNotifyEditor::LoadSettings(const QByteArray& ini)
{
    const QString path = m_dir.filePath(QStringLiteral("Settings.ini"));
    // Removing first keeps a stale file from an earlier row from surviving a failed write.
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
    file.close();
    QVERIFY(QSystem::GetInstance()->Load(path));
}

void tst_ACSEventNotifyEditor::flagsRoundTrip_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("emap");
    QTest::addColumn<bool>("mail");

    QTest::newRow("all off") << false << false << false;
    QTest::newRow("e-map only") << false << true << false;
    QTest::newRow("sound and e-map") << true << true << false;
    QTest::newRow("all on") << true << true << true;
    QTest::newRow("mail without e-map") << false << false << true;
}

void tst_ACSEventNotifyEditor::flagsRoundTrip()
{
    QFETCH(bool, sound);
    QFETCH(bool, emap);
    QFETCH(bool, mail);
    LoadSettings(kUsableMail);

    AlarmInfo info;
    info.bOpenSound = sound;
    info.bEmapTwinkle = emap;
    info.bSendEmail = mail;
    // Only sound and mail have switches; the e-map flag is shown by no switch here.
    m_editor->SetNotify(info);
    QCOMPARE(Switch("btnAlarmSound")->isToggled(), sound);
    QCOMPARE(Switch("btnSendEmail")->isToggled(), mail);

    // Read into the record it came from and into one whose e-map flag differs.
    AlarmInfo same = info;
    m_editor->GetNotify(same);
    QCOMPARE(same, info);
    AlarmInfo other;
    other.bEmapTwinkle = !emap;
    m_editor->GetNotify(other);
    QCOMPARE(other.bOpenSound, sound);
    QCOMPARE(other.bSendEmail, mail);
    // GetNotify leaves bEmapTwinkle as it was in the target record instead of taking it from the
    // last SetNotify.
    QCOMPARE(other.bEmapTwinkle, !emap);
}

void tst_ACSEventNotifyEditor::turningMailOn_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("answer");  // -1: no answer queued
    QTest::addColumn<bool>("operatorSaves");
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("mailOn");

    const QStringList none;
    const QStringList noRight{QStringLiteral("You do not have system config right.")};
    // With usable mail the switch simply turns on, with no prompt, notice or message.
    QTest::newRow("usable mail: no prompt")
        << QByteArray(kUsableMail) << -1 << false << false << none << 0 << true;
    QTest::newRow("prompt declined") << QByteArray() << 0x2000 << false << true << none << 0 << false;
    // An answer of 0, the prompt closed without a choice, is handled like declining: the switch
    // stays off.
    QTest::newRow("prompt closed") << QByteArray() << 0 << false << true << none << 0 << false;
    QTest::newRow("confirmed without the right")
        << QByteArray(kNoRight) << 0x400 << false << true << noRight << 0 << true;
    QTest::newRow("confirmed, settings saved usable")
        << QByteArray() << 0x400 << true << true << none << 1 << true;
    // The message is sent but the recheck still finds unusable settings, so the switch falls back
    // to off.
    QTest::newRow("confirmed, settings left unusable")
        << QByteArray() << 0x400 << false << true << none << 1 << false;
    // An empty entry list makes the settings unusable at first, so the prompt appears; the host
    // then saves usable settings and the switch stays on.
    QTest::newRow("enabled without entries counts as unusable")
        << QByteArray("[Mail]\nEnabled=true\nEntries=\n") << 0x400 << true << true << none << 1
        << true;
}

void tst_ACSEventNotifyEditor::turningMailOn()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, answer);
    QFETCH(bool, operatorSaves);
    QFETCH(bool, prompted);
    QFETCH(QStringList, notices);
    QFETCH(int, messages);
    QFETCH(bool, mailOn);

    LoadSettings(ini);
    // With -1 nothing is queued, so the row must not prompt at all.
    if (answer >= 0)
        LXMessageBox::SetNextAnswer(answer);
    m_host.bOperatorSaves = operatorSaves;

    // No SetNotify here, so the switch starts off and the click is an attempt to turn mail on.
    QTest::mouseClick(Switch("btnSendEmail"), Qt::LeftButton);

    const QList<LXMessageBox::Question> asked = LXMessageBox::AskedQuestions();
    QCOMPARE(asked.size(), prompted ? 1 : 0);
    if (prompted) {
        QCOMPARE(asked.first().strTitle, QStringLiteral("Prompt"));
        QCOMPARE(asked.first().strText,
                 QStringLiteral("The SMTP setting is not enabled. Do you want to edit it right now?"));
        // The expected button set combines the two answer values the rows queue.
        QCOMPARE(asked.first().iButtons, 0x2400);
    }
    QCOMPARE(LXSingleton<LXMessageNotify>::Instance().ShownNotifications(), notices);
    QCOMPARE(m_host.iMessages, messages);
    // The switch and the record read back by GetNotify must agree on the final mail state.
    QCOMPARE(Switch("btnSendEmail")->isToggled(), mailOn);
    AlarmInfo info;
    m_editor->GetNotify(info);
    QCOMPARE(info.bSendEmail, mailOn);
}

void tst_ACSEventNotifyEditor::turningMailOffAsksNothing()
{
    // No prompt may wait for a human, whatever the editor gets wrong.
    LXMessageBox::SetNextAnswer(0x2000);
    LXMessageBox::SetNextAnswer(0x2000);
    AlarmInfo info;
    info.bSendEmail = true;
    m_editor->SetNotify(info);
    // Turning mail off from on asks nothing, even with the empty settings init loaded.
    QTest::mouseClick(Switch("btnSendEmail"), Qt::LeftButton);
    QVERIFY(LXMessageBox::AskedQuestions().isEmpty());
    QVERIFY(!Switch("btnSendEmail")->isToggled());
}

void tst_ACSEventNotifyEditor::loadingIsNotEditing_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("mail settings unusable") << QByteArray();
    QTest::newRow("operator without the right") << QByteArray(kNoRight);
}

void tst_ACSEventNotifyEditor::loadingIsNotEditing()
{
    QFETCH(QByteArray, ini);
    LoadSettings(ini);
    // Any prompt would be declined (one answer per record shown, so that none waits
    // for a human): the fault turned mail off on mere navigation.
    for (int i = 0; i < 3; ++i)
        LXMessageBox::SetNextAnswer(0x2000);

    AlarmInfo off;
    AlarmInfo on;
    on.bSendEmail = true;
    on.bOpenSound = true;
    // Showing on, off and on again moves the switch in both directions, each time with settings
    // that would prompt if showing were treated as editing.
    for (const AlarmInfo* shown : {&on, &off, &on}) {
        m_editor->SetNotify(*shown);
        AlarmInfo back = *shown;
        m_editor->GetNotify(back);
        // The record read back equals the one shown, so showing mail on keeps it on despite
        // unusable settings or a missing right.
        QCOMPARE(back, *shown);
    }
    QVERIFY(LXMessageBox::AskedQuestions().isEmpty());
    QVERIFY(LXSingleton<LXMessageNotify>::Instance().ShownNotifications().isEmpty());
    QCOMPARE(m_host.iMessages, 0);
}

void tst_ACSEventNotifyEditor::usableMail_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("usable");

    QTest::newRow("no settings") << QByteArray() << false;
    QTest::newRow("enabled with an entry") << QByteArray(kUsableMail) << true;
    QTest::newRow("an entry, not enabled")
        << QByteArray("[Mail]\nEnabled=false\nEntries=ops@example.com\n") << false;
    // A filled later entry does not make up for an empty first one.
    QTest::newRow("enabled, first entry empty")
        << QByteArray("[Mail]\nEnabled=true\nEntries=, ops@example.com\n") << false;
}

void tst_ACSEventNotifyEditor::usableMail()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, usable);
    LoadSettings(ini);
    // IsMailUsable is static and reads whatever QSystem last loaded.
    QCOMPARE(ACSEventNotifyEditor::IsMailUsable(), usable);
}

QTEST_MAIN(tst_ACSEventNotifyEditor)
#include "tst_ACSEventNotifyEditor.moc"
