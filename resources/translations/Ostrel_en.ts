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
</TS>
