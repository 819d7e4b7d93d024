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
</TS>
