// The Simplified Chinese translations are complete: every module with an English
// translation file has a Chinese one, and every text in it is translated, keeps
// its place markers (%1, %n) and its mnemonic, so that no operator sees an English
// text or a broken message in a Chinese client. Qt's own texts, the standard
// buttons of message boxes and dialogs, are shipped and loaded with ours.

#include "suite/Davrune/Translations.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool bFinished = false;
};

QList<Message> ReadMessages(const QString& path, QString& error)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, &error))
        return {};
    QList<Message> messages;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            const bool bFinished = !translation.hasAttribute(QStringLiteral("type"));
            messages.append({name, m.firstChildElement(QStringLiteral("source")).text(),
                             translation.text(), bFinished});
        }
    }
    return messages;
}

// The place markers of a text, sorted: "%2 of %1" gives {"%1", "%2"}.
QStringList Markers(const QString& text)
{
    QStringList markers;
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        markers << it.next().captured();
    markers.sort();
    return markers;
}

// The mnemonic letter's marker: "&" not followed by another "&" ("&&" is a plain "&").
bool HasMnemonic(const QString& text)
{
    static const QRegularExpression mnemonic(QStringLiteral("(^|[^&])&[^&]"));
    return text.contains(mnemonic);
}

const QString kDir = QStringLiteral(TRANSLATION_SOURCES_DIR);

}  // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void everyModuleHasChinese();
    void chineseIsComplete_data();
    void chineseIsComplete();
    void standardButtonsAreChinese_data();
    void standardButtonsAreChinese();
};

void tst_Translations::everyModuleHasChinese()
{
    const QStringList english = QDir(kDir).entryList({QStringLiteral("*_en.ts")}, QDir::Files);
    QVERIFY(!english.isEmpty());
    for (const QString& file : english) {
        const QString chinese =
            QString(file).replace(QStringLiteral("_en.ts"), QStringLiteral("_zh_cn.ts"));
        QVERIFY2(QFile::exists(QDir(kDir).filePath(chinese)), qPrintable(chinese));
    }
}

void tst_Translations::chineseIsComplete_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : QDir(kDir).entryList({QStringLiteral("*_zh_cn.ts")}, QDir::Files))
        QTest::newRow(qPrintable(file)) << file;
}

void tst_Translations::chineseIsComplete()
{
    QFETCH(QString, file);

    QString error;
    const QList<Message> messages = ReadMessages(QDir(kDir).filePath(file), error);
    QVERIFY2(!messages.isEmpty(), qPrintable(error));
    QStringList faults;
    for (const Message& message : messages) {
        const QString where = message.context + QStringLiteral(": ") + message.source;
        if (!message.bFinished || message.translation.isEmpty())
            faults << QStringLiteral("untranslated: ") + where;
        else if (Markers(message.translation) != Markers(message.source))
            faults << QStringLiteral("place markers differ: ") + where;
        else if (HasMnemonic(message.source) != HasMnemonic(message.translation))
            faults << QStringLiteral("mnemonic lost: ") + where;
    }
    QCOMPARE(faults, QStringList());
}

// The unsaved-changes question (Save / Discard / Cancel) and every dialog's OK, as
// the main form loads the application folder's translations for zh_cn.
void tst_Translations::standardButtonsAreChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("Save") << int(QMessageBox::Save) << QStringLiteral("保存");
    QTest::newRow("Discard") << int(QMessageBox::Discard) << QStringLiteral("丢弃");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
    QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否(&N)");
    QTest::newRow("Close") << int(QMessageBox::Close) << QStringLiteral("关闭");
}

void tst_Translations::standardButtonsAreChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);

    const Translations translations(QStringLiteral(APP_TRANSLATIONS_DIR), QStringLiteral("zh_cn"));
    QVERIFY2(translations.loadedFiles().contains(QStringLiteral("qtbase_zh_cn.qm")),
             qPrintable(translations.loadedFiles().join(QStringLiteral(", "))));

    QMessageBox box(QMessageBox::Question, QStringLiteral("Kovara-AC"), QStringLiteral("?"),
                    QMessageBox::StandardButtons(button));
    QVERIFY(box.button(QMessageBox::StandardButton(button)));
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), text);
    const QDialogButtonBox buttons{QDialogButtonBox::StandardButtons(button)};
    QCOMPARE(buttons.button(QDialogButtonBox::StandardButton(button))->text(), text);
}

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
