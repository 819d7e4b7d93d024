<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QCommon</name>
    <message>
        <source>External Alarm</source>
        <translation>外部报警</translation>
    </message>
    <message>
        <source>Door Forced Open</source>
        <translation>门被强行打开</translation>
    </message>
    <message>
        <source>Door Held Open</source>
        <translation>门长时间未关</translation>
    </message>
    <message>
        <source>Duress Card</source>
        <translation>胁迫卡</translation>
    </message>
    <message>
        <source>Duress Code</source>
        <translation>胁迫码</translation>
    </message>
    <message>
        <source>Invalid Card Limit Exceeded</source>
        <translation>无效卡次数超限</translation>
    </message>
    <message>
        <source>Anti-passback Violation</source>
        <translation>违反反潜回</translation>
    </message>
    <message>
        <source>Device Tamper</source>
        <translation>设备防拆报警</translation>
    </message>
    <message>
        <source>Reader Offline</source>
        <translation>读卡器离线</translation>
    </message>
    <message>
        <source>Door Sensor Fault</source>
        <translation>门磁故障</translation>
    </message>
    <message>
        <source>Lock Fault</source>
        <translation>门锁故障</translation>
    </message>
    <message>
        <source>Invalid Card</source>
        <translation>无效卡</translation>
    </message>
    <message>
        <source>Card Expired</source>
        <translation>卡已过期</translation>
    </message>
    <message>
        <source>Access Outside Time Period</source>
        <translation>非有效时段刷卡</translation>
    </message>
    <message>
        <source>Mains Power Lost</source>
        <translation>市电断电</translation>
    </message>
    <message>
        <source>Valid Card</source>
        <translation>合法卡</translation>
    </message>
    <message>
        <source>Door Opened</source>
        <translation>门已打开</translation>
    </message>
    <message>
        <source>Door Closed</source>
        <translation>门已关闭</translation>
    </message>
    <message>
        <source>Remote Open</source>
        <translation>远程开门</translation>
    </message>
    <message>
        <source>Exit Button Pressed</source>
        <translation>按下出门按钮</translation>
    </message>
    <message>
        <source>Valid Card and PIN</source>
        <translation>合法卡加密码</translation>
    </message>
    <message>
        <source>Unknown Event (%1)</source>
        <translation>未知事件（%1）</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>%1 is a symbolic link or not a plain file: it was left as it is and nothing was written through it.</source>
        <translation>%1 是符号链接或不是普通文件：已保持原样，未通过它写入任何内容。</translation>
    </message>
    <message>
        <source>%1 could not be written (%2).</source>
        <translation>无法写入 %1（%2）。</translation>
    </message>
    <message>
        <source>The desktop keyring refused it (%1).</source>
        <translation>桌面密钥环拒绝了该操作（%1）。</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>%1 is a symbolic link or not a plain file: it was not read.</source>
        <translation>%1 是符号链接或不是普通文件：未读取。</translation>
    </message>
    <message>
        <source>%1 could not be removed.</source>
        <translation>无法删除 %1。</translation>
    </message>
</context>
<context>
    <name>SchemeStoreFactory</name>
    <message>
        <source>[Store] Backend=postgresql needs Connection, a libpq connection string such as &quot;host=... dbname=... user=...&quot;.</source>
        <translation>[Store] Backend=postgresql 需要 Connection，即 libpq 连接字符串，例如 &quot;host=... dbname=... user=...&quot;。</translation>
    </message>
    <message>
        <source>The scheme store&apos;s connection string cannot be read: %1</source>
        <translation>无法解析方案库的连接字符串：%1</translation>
    </message>
    <message>
        <source>The scheme store&apos;s connection string holds a password. Remove it: keep the password in the desktop keyring (kovara-schemes password) or in libpq&apos;s password file.</source>
        <translation>方案库的连接字符串中含有密码。请将其删除：把密码保存在桌面密钥环（kovara-schemes password）或 libpq 的密码文件中。</translation>
    </message>
    <message>
        <source>[Store] Backend=%1 is not known: write sqlite or postgresql.</source>
        <translation>[Store] Backend=%1 无法识别：请填写 sqlite 或 postgresql。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no store: write sqlite:PATH or postgresql:CONNINFO.</source>
        <translation>&quot;%1&quot; 不是有效的方案库：请写作 sqlite:PATH 或 postgresql:CONNINFO。</translation>
    </message>
</context>
</TS>
