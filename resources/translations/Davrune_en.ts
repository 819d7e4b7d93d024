<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>InstallNotice</name>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="28"/>
        <source>The last upgrade was interrupted; the previous version has been restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="31"/>
        <source>The last upgrade was interrupted and could not be undone completely; see the log for what is left.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="35"/>
        <source>The last upgrade could not be installed; the previous version is still in use.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/DavrunePlugin.cpp" line="41"/>
        <source>An interrupted upgrade left a journal that could not be used. Nothing was undone; the journal and the backup of the replaced files were kept in %1. Check the client, then delete that folder.</source>
        <translation>An interrupted upgrade left a journal that could not be used. Nothing was undone; the journal and the backup of the replaced files were kept in %1. Check the client, then delete that folder.</translation>
    </message>
    <message>
        <source>The upgrade is installed: %1.</source>
        <translation>The upgrade is installed: %1.</translation>
    </message>
</context>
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
        <source>Security:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="68"/>
        <source>Sender:</source>
        <translation>Sender:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="77"/>
        <source>Account:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="86"/>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="97"/>
        <source>Remember the password on this computer</source>
        <translation>Remember the password on this computer</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="102"/>
        <source>Recipients:</source>
        <translation>Recipients:</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="108"/>
        <source>Addresses, separated by commas</source>
        <translation>Addresses, separated by commas</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="118"/>
        <source>Send Test Mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.ui" line="119"/>
        <source>Sends a mail to the recipients with the settings shown, saved or not</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="19"/>
        <source>Mail Settings</source>
        <translation>Mail Settings</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="20"/>
        <source>STARTTLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="21"/>
        <source>SSL/TLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="22"/>
        <source>None (unencrypted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="86"/>
        <source>Enter the SMTP server.</source>
        <translation>Enter the SMTP server.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="88"/>
        <source>&quot;%1&quot; is not a server name; give the port in its own field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="91"/>
        <source>Enter at least one recipient.</source>
        <translation>Enter at least one recipient.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="94"/>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="97"/>
        <source>&quot;%1&quot; is not a mail address.</source>
        <translation>&quot;%1&quot; is not a mail address.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="99"/>
        <source>An account and password are sent only over an encrypted connection: choose STARTTLS or SSL/TLS, or leave the account empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="150"/>
        <source>Enter the sender address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="158"/>
        <source>Kovara AC test mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="159"/>
        <source>This is a test mail from the Kovara AC client: alarm mails will reach this address.

Server: %1, port %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="167"/>
        <source>Sending a test mail to %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="190"/>
        <source>The test mail was sent to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="191"/>
        <source>The test mail was sent to %1. The server answered: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="198"/>
        <source>The server %1 could not be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="201"/>
        <source>No connection to %1 on port %2: check the server and the port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="206"/>
        <source>The server did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="209"/>
        <source>The server does not offer STARTTLS: choose SSL/TLS (port 465) or check the port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="212"/>
        <source>No encrypted connection could be made: check that the port fits the security chosen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="216"/>
        <source>The server&apos;s certificate is not trusted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="219"/>
        <source>The server refused the account or password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="222"/>
        <source>The test mail was called off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="226"/>
        <source>The test mail could not be sent (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="227"/>
        <source>The server refused the test mail.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/MailSettingsDialog.cpp" line="231"/>
        <source>%1 The server answered: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A remembered password is kept in the desktop keyring.</source>
        <translation>A remembered password is kept in the desktop keyring.</translation>
    </message>
    <message>
        <source>No desktop keyring runs: a remembered password is kept in %1, readable by you only.</source>
        <translation>No desktop keyring runs: a remembered password is kept in %1, readable by you only.</translation>
    </message>
</context>
<context>
    <name>ShellWindow</name>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="39"/>
        <source>No module pages are loaded yet.</source>
        <translation>No module pages are loaded yet.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="54"/>
        <source>&amp;System</source>
        <translation>&amp;System</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="68"/>
        <source>&amp;Restart</source>
        <translation>&amp;Restart</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="71"/>
        <source>Re&amp;load</source>
        <translation>Re&amp;load</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="74"/>
        <source>&amp;Check for Updates...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="77"/>
        <source>&amp;Upgrade</source>
        <translation>&amp;Upgrade</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="80"/>
        <source>&amp;Mail Settings...</source>
        <translation>&amp;Mail Settings...</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="83"/>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.ui" line="84"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="110"/>
        <source>The site file %1 is in use again. Devices it adds are shown after System &gt; Reload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="125"/>
        <source>Some entries of the site file %1 could not be used and are not shown: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="128"/>
        <source>The site file %1 could not be used: %2. The devices shown are those of its last good version until the file is mended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="132"/>
        <source>The site file %1 could not be read: %2. No devices can be shown until the file is mended.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="213"/>
        <source>No downloaded upgrade is waiting to be installed.</source>
        <translation>No downloaded upgrade is waiting to be installed.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="218"/>
        <source>Install the downloaded upgrade now? The client closes and starts again when it is done.</source>
        <translation>Install the downloaded upgrade now? The client closes and starts again when it is done.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="247"/>
        <source>The mail settings could not be saved to %1.</source>
        <translation>The mail settings could not be saved to %1.</translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/ShellWindow.cpp" line="280"/>
        <source>Some changes on a page have not been saved. Save them now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mail password was not kept: %1</source>
        <translation>The mail password was not kept: %1</translation>
    </message>
</context>
<context>
    <name>UpgradeDialog</name>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="14"/>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="37"/>
        <source>Module</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="42"/>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="47"/>
        <source>Offered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="52"/>
        <source>Released</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="57"/>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="96"/>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="103"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="110"/>
        <source>Install and Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.ui" line="117"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="80"/>
        <source>The list of installed modules (%1) cannot be read, so there is nothing to compare with the server&apos;s offer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="85"/>
        <source>Checking for updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="99"/>
        <source>The check for updates failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="104"/>
        <source>The client is up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="134"/>
        <source>%n module(s) can be upgraded, %1 to download.</source>
        <translation>
            <numerusform>%n module can be upgraded, %1 to download.</numerusform>
            <numerusform>%n modules can be upgraded, %1 to download.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="147"/>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="161"/>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="181"/>
        <source>%1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="169"/>
        <source>The download was cancelled; nothing was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="176"/>
        <source>The download failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="182"/>
        <source>The upgrade is downloaded. Install it now? The client closes, the upgrade is installed, and the client starts again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="209"/>
        <source>Cancelling…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="271"/>
        <source>No module was chosen for the upgrade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="273"/>
        <source>There is not enough free disk space for the upgrade and its backup, or the client&apos;s folder cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="276"/>
        <source>The upgrade server could not be reached or refused the request, or a package did not pass its check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="279"/>
        <source>The folder for the download could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="281"/>
        <source>No upgrade server is configured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="283"/>
        <source>A downloaded file could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="285"/>
        <source>The upgrade server&apos;s reply does not list every installed module.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="287"/>
        <source>A downloaded package could not be unpacked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../suite/Davrune/UpgradeDialog.cpp" line="289"/>
        <source>The upgrade failed with code %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 received</source>
        <translation>%1 received</translation>
    </message>
    <message numerus="yes">
        <source>%n module(s) can be upgraded; the download size is not known.</source>
        <translation>
            <numerusform>%n module can be upgraded; the download size is not known.</numerusform>
            <numerusform>%n modules can be upgraded; the download size is not known.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n update(s) available</source>
        <translation>
            <numerusform>%n update available</numerusform>
            <numerusform>%n updates available</numerusform>
        </translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Check Again</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>Checking %1</translation>
    </message>
    <message>
        <source>Downloading %1</source>
        <translation>Downloading %1</translation>
    </message>
    <message>
        <source>Installed: %1. Checked at %2.</source>
        <translation>Installed: %1. Checked at %2.</translation>
    </message>
    <message>
        <source>It was cancelled.</source>
        <translation>It was cancelled.</translation>
    </message>
    <message>
        <source>No upgrade server is configured, or its settings cannot be read.</source>
        <translation>No upgrade server is configured, or its settings cannot be read.</translation>
    </message>
    <message>
        <source>Package %1 of %2.</source>
        <translation>Package %1 of %2.</translation>
    </message>
    <message>
        <source>Preparing the installation</source>
        <translation>Preparing the installation</translation>
    </message>
    <message>
        <source>Ready to install</source>
        <translation>Ready to install</translation>
    </message>
    <message>
        <source>The check was cancelled.</source>
        <translation>The check was cancelled.</translation>
    </message>
    <message>
        <source>The client&apos;s folder cannot be written.</source>
        <translation>The client&apos;s folder cannot be written.</translation>
    </message>
    <message>
        <source>The files could not be installed; the previous version is still in use.</source>
        <translation>The files could not be installed; the previous version is still in use.</translation>
    </message>
    <message>
        <source>The log has the details: %1</source>
        <translation>The log has the details: %1</translation>
    </message>
    <message>
        <source>The package of %1 cannot be stored under a safe file name.</source>
        <translation>The package of %1 cannot be stored under a safe file name.</translation>
    </message>
    <message>
        <source>The package of %1 could not be downloaded.</source>
        <translation>The package of %1 could not be downloaded.</translation>
    </message>
    <message>
        <source>The package of %1 could not be unpacked.</source>
        <translation>The package of %1 could not be unpacked.</translation>
    </message>
    <message>
        <source>The package of %1 does not have the size its signed release names.</source>
        <translation>The package of %1 does not have the size its signed release names.</translation>
    </message>
    <message>
        <source>The package of %1 does not match its checksum.</source>
        <translation>The package of %1 does not match its checksum.</translation>
    </message>
    <message>
        <source>The package of %1 is larger than its release says; the download was stopped.</source>
        <translation>The package of %1 is larger than its release says; the download was stopped.</translation>
    </message>
    <message>
        <source>The release key configured for this client cannot be used, so no release can be trusted.</source>
        <translation>The release key configured for this client cannot be used, so no release can be trusted.</translation>
    </message>
    <message>
        <source>The release of %1 is meant for another release channel.</source>
        <translation>The release of %1 is meant for another release channel.</translation>
    </message>
    <message>
        <source>The release of %1 is not newer than the installed one.</source>
        <translation>The release of %1 is not newer than the installed one.</translation>
    </message>
    <message>
        <source>The release of %1 is not signed.</source>
        <translation>The release of %1 is not signed.</translation>
    </message>
    <message>
        <source>The server gives no notes for this release.</source>
        <translation>The server gives no notes for this release.</translation>
    </message>
    <message>
        <source>The signature of the release of %1 is not valid.</source>
        <translation>The signature of the release of %1 is not valid.</translation>
    </message>
    <message>
        <source>The signed release of %1 does not match what the server offers.</source>
        <translation>The signed release of %1 does not match what the server offers.</translation>
    </message>
    <message>
        <source>The signed release of %1 has expired.</source>
        <translation>The signed release of %1 has expired.</translation>
    </message>
    <message>
        <source>The upgrade server could not be reached.</source>
        <translation>The upgrade server could not be reached.</translation>
    </message>
    <message>
        <source>The upgrade server does not list the installed module %1.</source>
        <translation>The upgrade server does not list the installed module %1.</translation>
    </message>
    <message>
        <source>The upgrade server refused the request; the access key of this client may be wrong.</source>
        <translation>The upgrade server refused the request; the access key of this client may be wrong.</translation>
    </message>
    <message>
        <source>The upgrade server reported an error.</source>
        <translation>The upgrade server reported an error.</translation>
    </message>
    <message>
        <source>The upgrade server&apos;s reply could not be read.</source>
        <translation>The upgrade server&apos;s reply could not be read.</translation>
    </message>
    <message>
        <source>The upgrade server&apos;s reply is too large to be a list of modules.</source>
        <translation>The upgrade server&apos;s reply is too large to be a list of modules.</translation>
    </message>
    <message>
        <source>There is not enough free disk space for the upgrade and its backup.</source>
        <translation>There is not enough free disk space for the upgrade and its backup.</translation>
    </message>
    <message>
        <source>Unpacking %1</source>
        <translation>Unpacking %1</translation>
    </message>
    <message>
        <source>What&apos;s new in %1 %2</source>
        <translation>What&apos;s new in %1 %2</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>what failed, then why</comment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>UpgradeStartupCheck</name>
    <message>
        <location filename="../../suite/Davrune/UpgradeStartupCheck.cpp" line="47"/>
        <source>An upgrade is available: System &gt; Check for Updates... installs it.</source>
        <translation type="unfinished"></translation>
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
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1 kB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message>
        <source>about %1 h left</source>
        <translation>about %1 h left</translation>
    </message>
    <message>
        <source>about %1 min left</source>
        <translation>about %1 min left</translation>
    </message>
    <message>
        <source>about %1 s left</source>
        <translation>about %1 s left</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
</context>
</TS>
