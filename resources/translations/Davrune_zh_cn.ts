<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>InstallNotice</name>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="28"/>
        <source>The last upgrade was interrupted; the previous version has been restored.</source>
        <translation>上次升级被中断，已恢复为之前的版本。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="31"/>
        <source>The last upgrade was interrupted and could not be undone completely; see the log for what is left.</source>
        <translation>上次升级被中断且未能完全撤销，遗留内容请查看日志。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="35"/>
        <source>The last upgrade could not be installed; the previous version is still in use.</source>
        <translation>上次升级未能安装，仍在使用之前的版本。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="41"/>
        <source>An interrupted upgrade left a journal that could not be used. Nothing was undone; the journal and the backup of the replaced files were kept in %1. Check the client, then delete that folder.</source>
        <translation>一次中断的升级留下了无法使用的日志。未撤销任何内容；日志和被替换文件的备份保存在 %1。请检查客户端，然后删除该文件夹。</translation>
    </message>
    <message>
        <source>The upgrade is installed: %1.</source>
        <translation>升级已安装：%1。</translation>
    </message>
</context>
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
        <source>Security:</source>
        <translation>加密方式：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="68"/>
        <source>Sender:</source>
        <translation>发件人：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="77"/>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="86"/>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="97"/>
        <source>Remember the password on this computer</source>
        <translation>在此计算机上记住密码</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="102"/>
        <source>Recipients:</source>
        <translation>收件人：</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="108"/>
        <source>Addresses, separated by commas</source>
        <translation>邮件地址，以逗号分隔</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="118"/>
        <source>Send Test Mail</source>
        <translation>发送测试邮件</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="119"/>
        <source>Sends a mail to the recipients with the settings shown, saved or not</source>
        <translation>按当前显示的设置（无论是否已保存）向收件人发送一封邮件</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="19"/>
        <source>Mail Settings</source>
        <translation>邮件设置</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="20"/>
        <source>STARTTLS</source>
        <translation>STARTTLS</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="21"/>
        <source>SSL/TLS</source>
        <translation>SSL/TLS</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="22"/>
        <source>None (unencrypted)</source>
        <translation>无（不加密）</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="86"/>
        <source>Enter the SMTP server.</source>
        <translation>请输入 SMTP 服务器。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="88"/>
        <source>&quot;%1&quot; is not a server name; give the port in its own field.</source>
        <translation>“%1”不是服务器名称；端口请填写在端口栏中。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="91"/>
        <source>Enter at least one recipient.</source>
        <translation>请至少输入一个收件人。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="94"/>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="97"/>
        <source>&quot;%1&quot; is not a mail address.</source>
        <translation>“%1”不是邮件地址。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="99"/>
        <source>An account and password are sent only over an encrypted connection: choose STARTTLS or SSL/TLS, or leave the account empty.</source>
        <translation>账号和密码只能通过加密连接发送：请选择 STARTTLS 或 SSL/TLS，或将账号留空。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="150"/>
        <source>Enter the sender address.</source>
        <translation>请输入发件人地址。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="158"/>
        <source>Kovara AC test mail</source>
        <translation>Kovara AC 测试邮件</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="159"/>
        <source>This is a test mail from the Kovara AC client: alarm mails will reach this address.

Server: %1, port %2</source>
        <translation>这是 Kovara AC 客户端发送的测试邮件：报警邮件将能送达此地址。

服务器：%1，端口 %2</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="167"/>
        <source>Sending a test mail to %1...</source>
        <translation>正在向 %1 发送测试邮件...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="190"/>
        <source>The test mail was sent to %1.</source>
        <translation>测试邮件已发送至 %1。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="191"/>
        <source>The test mail was sent to %1. The server answered: %2</source>
        <translation>测试邮件已发送至 %1。服务器的回复：%2</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="198"/>
        <source>The server %1 could not be found.</source>
        <translation>找不到服务器 %1。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="201"/>
        <source>No connection to %1 on port %2: check the server and the port.</source>
        <translation>无法连接到 %1 的端口 %2：请检查服务器和端口。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="206"/>
        <source>The server did not answer in time.</source>
        <translation>服务器未能及时响应。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="209"/>
        <source>The server does not offer STARTTLS: choose SSL/TLS (port 465) or check the port.</source>
        <translation>服务器不支持 STARTTLS：请选择 SSL/TLS（端口 465）或检查端口。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="212"/>
        <source>No encrypted connection could be made: check that the port fits the security chosen.</source>
        <translation>无法建立加密连接：请检查端口与所选加密方式是否相符。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="216"/>
        <source>The server&apos;s certificate is not trusted.</source>
        <translation>服务器的证书不受信任。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="219"/>
        <source>The server refused the account or password.</source>
        <translation>服务器拒绝了该账号或密码。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="222"/>
        <source>The test mail was called off.</source>
        <translation>测试邮件已取消。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="226"/>
        <source>The test mail could not be sent (%1).</source>
        <translation>无法发送测试邮件（%1）。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="227"/>
        <source>The server refused the test mail.</source>
        <translation>服务器拒绝了测试邮件。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="231"/>
        <source>%1 The server answered: %2</source>
        <translation>%1 服务器的回复：%2</translation>
    </message>
    <message>
        <source>A remembered password is kept in the desktop keyring.</source>
        <translation>记住的密码保存在桌面密钥环中。</translation>
    </message>
    <message>
        <source>No desktop keyring runs: a remembered password is kept in %1, readable by you only.</source>
        <translation>未运行桌面密钥环：记住的密码保存在 %1 中，仅您本人可读。</translation>
    </message>
</context>
<context>
    <name>ShellWindow</name>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="39"/>
        <source>No module pages are loaded yet.</source>
        <translation>尚未加载任何模块页面。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="54"/>
        <source>&amp;System</source>
        <translation>系统(&amp;S)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="68"/>
        <source>&amp;Restart</source>
        <translation>重启(&amp;R)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="71"/>
        <source>Re&amp;load</source>
        <translation>重新加载(&amp;L)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="74"/>
        <source>&amp;Check for Updates...</source>
        <translation>检查更新(&amp;C)...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="77"/>
        <source>&amp;Upgrade</source>
        <translation>升级(&amp;U)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="80"/>
        <source>&amp;Mail Settings...</source>
        <translation>邮件设置(&amp;M)...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="83"/>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="84"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="110"/>
        <source>The site file %1 is in use again. Devices it adds are shown after System &gt; Reload.</source>
        <translation>站点文件 %1 已恢复使用。其中新增的设备将在“系统 &gt; 重新加载”后显示。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="125"/>
        <source>Some entries of the site file %1 could not be used and are not shown: %2.</source>
        <translation>站点文件 %1 中有些条目无法使用，未予显示：%2。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="128"/>
        <source>The site file %1 could not be used: %2. The devices shown are those of its last good version until the file is mended.</source>
        <translation>无法使用站点文件 %1：%2。在修复该文件之前，显示的是其上一个完好版本中的设备。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="132"/>
        <source>The site file %1 could not be read: %2. No devices can be shown until the file is mended.</source>
        <translation>无法读取站点文件 %1：%2。在修复该文件之前无法显示任何设备。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="213"/>
        <source>No downloaded upgrade is waiting to be installed.</source>
        <translation>没有等待安装的已下载升级。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="218"/>
        <source>Install the downloaded upgrade now? The client closes and starts again when it is done.</source>
        <translation>现在安装已下载的升级吗？客户端将关闭，安装完成后重新启动。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="247"/>
        <source>The mail settings could not be saved to %1.</source>
        <translation>邮件设置无法保存到 %1。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="280"/>
        <source>Some changes on a page have not been saved. Save them now?</source>
        <translation>页面上有未保存的修改，是否现在保存？</translation>
    </message>
    <message>
        <source>The mail password was not kept: %1</source>
        <translation>邮件密码未能保存：%1</translation>
    </message>
</context>
<context>
    <name>UpgradeDialog</name>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="14"/>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="37"/>
        <source>Module</source>
        <translation>模块</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="42"/>
        <source>Installed</source>
        <translation>已安装</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="47"/>
        <source>Offered</source>
        <translation>可升级至</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="52"/>
        <source>Released</source>
        <translation>发布日期</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="57"/>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="96"/>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="103"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="110"/>
        <source>Install and Restart</source>
        <translation>安装并重启</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="117"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="80"/>
        <source>The list of installed modules (%1) cannot be read, so there is nothing to compare with the server&apos;s offer.</source>
        <translation>无法读取已安装模块列表（%1），无法与服务器提供的版本比较。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="85"/>
        <source>Checking for updates…</source>
        <translation>正在检查更新…</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="99"/>
        <source>The check for updates failed.</source>
        <translation>检查更新失败。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="104"/>
        <source>The client is up to date.</source>
        <translation>客户端已是最新版本。</translation>
    </message>
    <message numerus="yes">
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="134"/>
        <source>%n module(s) can be upgraded, %1 to download.</source>
        <translation>
            <numerusform>%n 个模块可以升级，需下载 %1。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="147"/>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="161"/>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="181"/>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="169"/>
        <source>The download was cancelled; nothing was kept.</source>
        <translation>下载已取消，未保留任何文件。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="176"/>
        <source>The download failed.</source>
        <translation>下载失败。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="182"/>
        <source>The upgrade is downloaded. Install it now? The client closes, the upgrade is installed, and the client starts again.</source>
        <translation>升级已下载。现在安装吗？客户端将关闭，安装升级后重新启动。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="209"/>
        <source>Cancelling…</source>
        <translation>正在取消…</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="271"/>
        <source>No module was chosen for the upgrade.</source>
        <translation>未选择要升级的模块。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="273"/>
        <source>There is not enough free disk space for the upgrade and its backup, or the client&apos;s folder cannot be written.</source>
        <translation>磁盘空间不足以容纳升级及其备份，或客户端目录不可写。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="276"/>
        <source>The upgrade server could not be reached or refused the request, or a package did not pass its check.</source>
        <translation>无法连接升级服务器或服务器拒绝了请求，或升级包未通过校验。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="279"/>
        <source>The folder for the download could not be created.</source>
        <translation>无法创建下载目录。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="281"/>
        <source>No upgrade server is configured.</source>
        <translation>未配置升级服务器。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="283"/>
        <source>A downloaded file could not be written.</source>
        <translation>无法写入下载的文件。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="285"/>
        <source>The upgrade server&apos;s reply does not list every installed module.</source>
        <translation>升级服务器的应答未列出所有已安装模块。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="287"/>
        <source>A downloaded package could not be unpacked.</source>
        <translation>无法解压下载的升级包。</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="289"/>
        <source>The upgrade failed with code %1.</source>
        <translation>升级失败，错误码 %1。</translation>
    </message>
    <message>
        <source>%1 received</source>
        <translation>已接收 %1</translation>
    </message>
    <message numerus="yes">
        <source>%n module(s) can be upgraded; the download size is not known.</source>
        <translation>
            <numerusform>%n 个模块可以升级；下载大小未知。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n update(s) available</source>
        <translation>
            <numerusform>有 %n 个可用更新</numerusform>
        </translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>重新检查</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>正在校验 %1</translation>
    </message>
    <message>
        <source>Downloading %1</source>
        <translation>正在下载 %1</translation>
    </message>
    <message>
        <source>Installed: %1. Checked at %2.</source>
        <translation>已安装：%1。检查时间：%2。</translation>
    </message>
    <message>
        <source>It was cancelled.</source>
        <translation>操作已取消。</translation>
    </message>
    <message>
        <source>No upgrade server is configured, or its settings cannot be read.</source>
        <translation>未配置升级服务器，或无法读取其设置。</translation>
    </message>
    <message>
        <source>Package %1 of %2.</source>
        <translation>第 %1 个升级包，共 %2 个。</translation>
    </message>
    <message>
        <source>Preparing the installation</source>
        <translation>正在准备安装</translation>
    </message>
    <message>
        <source>Ready to install</source>
        <translation>可以安装</translation>
    </message>
    <message>
        <source>The check was cancelled.</source>
        <translation>检查已取消。</translation>
    </message>
    <message>
        <source>The client&apos;s folder cannot be written.</source>
        <translation>无法写入客户端所在的文件夹。</translation>
    </message>
    <message>
        <source>The files could not be installed; the previous version is still in use.</source>
        <translation>文件无法安装；仍在使用之前的版本。</translation>
    </message>
    <message>
        <source>The log has the details: %1</source>
        <translation>详细信息见日志：%1</translation>
    </message>
    <message>
        <source>The package of %1 cannot be stored under a safe file name.</source>
        <translation>无法以安全的文件名保存 %1 的升级包。</translation>
    </message>
    <message>
        <source>The package of %1 could not be downloaded.</source>
        <translation>无法下载 %1 的升级包。</translation>
    </message>
    <message>
        <source>The package of %1 could not be unpacked.</source>
        <translation>无法解压 %1 的升级包。</translation>
    </message>
    <message>
        <source>The package of %1 does not have the size its signed release names.</source>
        <translation>%1 的升级包大小与其签名发布文件所写的不一致。</translation>
    </message>
    <message>
        <source>The package of %1 does not match its checksum.</source>
        <translation>%1 的升级包与其校验和不符。</translation>
    </message>
    <message>
        <source>The package of %1 is larger than its release says; the download was stopped.</source>
        <translation>%1 的升级包超过其发布信息所写的大小；下载已停止。</translation>
    </message>
    <message>
        <source>The release key configured for this client cannot be used, so no release can be trusted.</source>
        <translation>本客户端配置的发布密钥无法使用，因此无法信任任何发布。</translation>
    </message>
    <message>
        <source>The release of %1 is meant for another release channel.</source>
        <translation>%1 的此次发布属于其他发布通道。</translation>
    </message>
    <message>
        <source>The release of %1 is not newer than the installed one.</source>
        <translation>%1 的此次发布并不比已安装的版本新。</translation>
    </message>
    <message>
        <source>The release of %1 is not signed.</source>
        <translation>%1 的此次发布没有签名。</translation>
    </message>
    <message>
        <source>The server gives no notes for this release.</source>
        <translation>服务器未提供此次发布的说明。</translation>
    </message>
    <message>
        <source>The signature of the release of %1 is not valid.</source>
        <translation>%1 的发布签名无效。</translation>
    </message>
    <message>
        <source>The signed release of %1 does not match what the server offers.</source>
        <translation>%1 的签名发布信息与服务器提供的内容不符。</translation>
    </message>
    <message>
        <source>The signed release of %1 has expired.</source>
        <translation>%1 的签名发布已过期。</translation>
    </message>
    <message>
        <source>The upgrade server could not be reached.</source>
        <translation>无法连接升级服务器。</translation>
    </message>
    <message>
        <source>The upgrade server does not list the installed module %1.</source>
        <translation>升级服务器未列出已安装的模块 %1。</translation>
    </message>
    <message>
        <source>The upgrade server refused the request; the access key of this client may be wrong.</source>
        <translation>升级服务器拒绝了请求；本客户端的访问密钥可能有误。</translation>
    </message>
    <message>
        <source>The upgrade server reported an error.</source>
        <translation>升级服务器报告了错误。</translation>
    </message>
    <message>
        <source>The upgrade server&apos;s reply could not be read.</source>
        <translation>无法读取升级服务器的应答。</translation>
    </message>
    <message>
        <source>The upgrade server&apos;s reply is too large to be a list of modules.</source>
        <translation>升级服务器的应答过大，不可能是模块列表。</translation>
    </message>
    <message>
        <source>There is not enough free disk space for the upgrade and its backup.</source>
        <translation>磁盘剩余空间不足以存放升级及其备份。</translation>
    </message>
    <message>
        <source>Unpacking %1</source>
        <translation>正在解压 %1</translation>
    </message>
    <message>
        <source>What&apos;s new in %1 %2</source>
        <translation>%1 %2 的新内容</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>what failed, then why</comment>
        <translation>%1%2</translation>
    </message>
</context>
<context>
    <name>UpgradeStartupCheck</name>
    <message>
        <location filename="../../suite/Davrune/UpgradeStartupCheck.cpp" line="47"/>
        <source>An upgrade is available: System &gt; Check for Updates... installs it.</source>
        <translation>有可用的升级：请通过 系统 &gt; 检查更新... 安装。</translation>
    </message>
</context>
<context>
    <name>UpgradeFigures</name>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/秒</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>约剩 %1 小时</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>约剩 %1 分钟</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>约剩 %1 秒</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
</context>
</TS>
