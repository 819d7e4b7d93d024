<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>MailSettingsDialog</name>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="14"/>
        <source>Send alarm mails</source>
        <translation>Send alarm mails</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="24"/>
        <source>SMTP server:</source>
        <translation>SMTP server:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="30"/>
        <source>smtp.example.com</source>
        <translation>smtp.example.com</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="35"/>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="51"/>
        <source>Use TLS</source>
        <translation>Use TLS</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="64"/>
        <source>Sender:</source>
        <translation>Sender:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="73"/>
        <source>Account:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="82"/>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="93"/>
        <source>Remember the password on this computer</source>
        <translation>Remember the password on this computer</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="98"/>
        <source>Recipients:</source>
        <translation>Recipients:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="104"/>
        <source>Addresses, separated by commas</source>
        <translation>Addresses, separated by commas</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="12"/>
        <source>Mail Settings</source>
        <translation>Mail Settings</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="59"/>
        <source>Enter the SMTP server.</source>
        <translation>Enter the SMTP server.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="61"/>
        <source>Enter at least one recipient.</source>
        <translation>Enter at least one recipient.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="64"/>
        <source>&quot;%1&quot; is not a mail address.</source>
        <translation>&quot;%1&quot; is not a mail address.</translation>
    </message>
</context>
<context>
    <name>ShellWindow</name>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="31"/>
        <source>No module pages are loaded yet.</source>
        <translation>No module pages are loaded yet.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="44"/>
        <source>&amp;System</source>
        <translation>&amp;System</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="57"/>
        <source>&amp;Restart</source>
        <translation>&amp;Restart</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="60"/>
        <source>Re&amp;load</source>
        <translation>Re&amp;load</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="63"/>
        <source>&amp;Upgrade</source>
        <translation>&amp;Upgrade</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="66"/>
        <source>&amp;Mail Settings...</source>
        <translation>&amp;Mail Settings...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="69"/>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="70"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="102"/>
        <source>No downloaded upgrade is waiting to be installed.</source>
        <translation>No downloaded upgrade is waiting to be installed.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="107"/>
        <source>Install the downloaded upgrade now? The client closes and starts again when it is done.</source>
        <translation>Install the downloaded upgrade now? The client closes and starts again when it is done.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="135"/>
        <source>The mail settings could not be saved to %1.</source>
        <translation>The mail settings could not be saved to %1.</translation>
    </message>
</context>
</TS>
