<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ACSEventCopyToPopup</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Copy to Inputs</source>
        <translation>复制到报警输入</translation>
    </message>
    <message>
        <source>Copy to Doors</source>
        <translation>复制到门</translation>
    </message>
</context>
<context>
    <name>ACSEventNotifyEditor</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Alarm Sound:</source>
        <translation>报警声音：</translation>
    </message>
    <message>
        <source>Send Mail:</source>
        <translation>发送邮件：</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The SMTP setting is not enabled. Do you want to edit it right now?</source>
        <translation>SMTP 设置未启用，是否立即编辑？</translation>
    </message>
    <message>
        <source>You do not have system config right.</source>
        <translation>您没有系统配置权限。</translation>
    </message>
</context>
<context>
    <name>ACSEventSchemeEditor</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Alarm Event</source>
        <translation>报警事件</translation>
    </message>
    <message>
        <source>Abnormal Event</source>
        <translation>异常事件</translation>
    </message>
    <message>
        <source>Normal Event</source>
        <translation>普通事件</translation>
    </message>
    <message>
        <source>External Event</source>
        <translation>外部事件</translation>
    </message>
    <message>
        <source>Notify</source>
        <translation>通知</translation>
    </message>
    <message>
        <source>Alarm Out</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>Defence Time</source>
        <translation>布防时间</translation>
    </message>
    <message>
        <source>Copy to</source>
        <translation>复制到</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The stored event schemes could not be read, so saving is off to keep them from being overwritten. Open the page again when the store is available.</source>
        <translation>无法读取已存储的事件方案，为避免覆盖已暂停保存。请在存储可用后重新打开本页面。</translation>
    </message>
    <message>
        <source>Event schemes saved.</source>
        <translation>事件方案已保存。</translation>
    </message>
    <message>
        <source>The event schemes could not be saved. Your changes are kept: press Save to try again.</source>
        <translation>事件方案保存失败。您的修改已保留，请再次点击“保存”重试。</translation>
    </message>
</context>
<context>
    <name>QAlarmDayDetailEditor</name>
    <message>
        <source>Region1</source>
        <translation>时段1</translation>
    </message>
    <message>
        <source>H:mm:ss</source>
        <translation>H:mm:ss</translation>
    </message>
    <message>
        <source>Region2</source>
        <translation>时段2</translation>
    </message>
    <message>
        <source>Region3</source>
        <translation>时段3</translation>
    </message>
    <message>
        <source>Region4</source>
        <translation>时段4</translation>
    </message>
    <message>
        <source>Region5</source>
        <translation>时段5</translation>
    </message>
    <message>
        <source>Region6</source>
        <translation>时段6</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>SUN</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>THU</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>时段</translation>
    </message>
    <message>
        <source>At %1 row, the end time is earlier than the start time.</source>
        <translation>第%1行：结束时间早于开始时间。</translation>
    </message>
</context>
<context>
    <name>QAlarmDayEditor</name>
    <message>
        <source>6 regions at most.</source>
        <translation>每天最多6个时段。</translation>
    </message>
    <message>
        <source>Time Editor</source>
        <translation>时间编辑</translation>
    </message>
</context>
<context>
    <name>QAlarmDefenceTimeEditor</name>
    <message>
        <source>Week Plan</source>
        <translation>周计划</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
</context>
<context>
    <name>QAlarmListItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>QAlarmListItemView</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>QAlarmOutEditor</name>
    <message>
        <source>Auto Open:</source>
        <translation>自动打开：</translation>
    </message>
    <message>
        <source>Last Time:</source>
        <translation>持续时间：</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>Tamsic::CACSEventConfigWidget</name>
    <message>
        <source>EVENT_CFG-MODULE</source>
        <translation>事件配置</translation>
    </message>
    <message>
        <source>alarm cfg details</source>
        <translation>门、设备和报警输入的报警方案</translation>
    </message>
</context>
</TS>
