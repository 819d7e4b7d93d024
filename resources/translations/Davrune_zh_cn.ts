<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MailSettingsDialog</name>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="14"/>
        <source>Send alarm mails</source>
        <translation>发送报警邮件</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="24"/>
        <source>SMTP server:</source>
        <translation>SMTP 服务器：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="30"/>
        <source>smtp.example.com</source>
        <translation>smtp.example.com</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="35"/>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="51"/>
        <source>Use TLS</source>
        <translation>使用 TLS</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="64"/>
        <source>Sender:</source>
        <translation>发件人：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="73"/>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="82"/>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="93"/>
        <source>Remember the password on this computer</source>
        <translation>在此计算机上记住密码</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="98"/>
        <source>Recipients:</source>
        <translation>收件人：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="104"/>
        <source>Addresses, separated by commas</source>
        <translation>邮件地址，以逗号分隔</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="12"/>
        <source>Mail Settings</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="59"/>
        <source>Enter the SMTP server.</source>
        <translation>请输入 SMTP 服务器。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="61"/>
        <source>Enter at least one recipient.</source>
        <translation>请至少输入一个收件人。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="64"/>
        <source>&quot;%1&quot; is not a mail address.</source>
        <translation>“%1”不是邮件地址。</translation>
    </message>
</context>
<context>
    <name>ShellWindow</name>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="31"/>
        <source>No module pages are loaded yet.</source>
        <translation>尚未加载任何模块页面。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="44"/>
        <source>&amp;System</source>
        <translation>系统(&amp;S)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="57"/>
        <source>&amp;Restart</source>
        <translation>重启(&amp;R)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="60"/>
        <source>Re&amp;load</source>
        <translation>重新加载(&amp;L)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="63"/>
        <source>&amp;Upgrade</source>
        <translation>升级(&amp;U)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="66"/>
        <source>&amp;Mail Settings...</source>
        <translation>邮件设置(&amp;M)...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="69"/>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="70"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="102"/>
        <source>No downloaded upgrade is waiting to be installed.</source>
        <translation>没有等待安装的已下载升级。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="107"/>
        <source>Install the downloaded upgrade now? The client closes and starts again when it is done.</source>
        <translation>现在安装已下载的升级吗？客户端将关闭，安装完成后重新启动。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="135"/>
        <source>The mail settings could not be saved to %1.</source>
        <translation>邮件设置无法保存到 %1。</translation>
    </message>
</context>
</TS>
