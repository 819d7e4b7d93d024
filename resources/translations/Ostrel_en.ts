<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>QCommon</name>
    <message>
        <source>External Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Forced Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Held Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duress Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duress Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Card Limit Exceeded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Anti-passback Violation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Tamper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reader Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Sensor Fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock Fault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Card Expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Outside Time Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mains Power Lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valid Card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Door Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Button Pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Valid Card and PIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Event (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>%1 is a symbolic link or not a plain file: it was left as it is and nothing was written through it.</source>
        <translation>%1 is a symbolic link or not a plain file: it was left as it is and nothing was written through it.</translation>
    </message>
    <message>
        <source>%1 could not be written (%2).</source>
        <translation>%1 could not be written (%2).</translation>
    </message>
    <message>
        <source>The desktop keyring refused it (%1).</source>
        <translation>The desktop keyring refused it (%1).</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>%1 is a symbolic link or not a plain file: it was not read.</source>
        <translation>%1 is a symbolic link or not a plain file: it was not read.</translation>
    </message>
    <message>
        <source>%1 could not be removed.</source>
        <translation>%1 could not be removed.</translation>
    </message>
</context>
<context>
    <name>SchemeStoreFactory</name>
    <message>
        <source>[Store] Backend=postgresql needs Connection, a libpq connection string such as &quot;host=... dbname=... user=...&quot;.</source>
        <translation>[Store] Backend=postgresql needs Connection, a libpq connection string such as &quot;host=... dbname=... user=...&quot;.</translation>
    </message>
    <message>
        <source>The scheme store&apos;s connection string cannot be read: %1</source>
        <translation>The scheme store&apos;s connection string cannot be read: %1</translation>
    </message>
    <message>
        <source>The scheme store&apos;s connection string holds a password. Remove it: keep the password in the desktop keyring (kovara-schemes password) or in libpq&apos;s password file.</source>
        <translation>The scheme store&apos;s connection string holds a password. Remove it: keep the password in the desktop keyring (kovara-schemes password) or in libpq&apos;s password file.</translation>
    </message>
    <message>
        <source>[Store] Backend=%1 is not known: write sqlite or postgresql.</source>
        <translation>[Store] Backend=%1 is not known: write sqlite or postgresql.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names no store: write sqlite:PATH or postgresql:CONNINFO.</source>
        <translation>&quot;%1&quot; names no store: write sqlite:PATH or postgresql:CONNINFO.</translation>
    </message>
</context>
</TS>
