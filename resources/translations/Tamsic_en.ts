<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ACSEventCopyToPopup</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Copy to Inputs</source>
        <translation>Copy to Inputs</translation>
    </message>
    <message>
        <source>Copy to Doors</source>
        <translation>Copy to Doors</translation>
    </message>
</context>
<context>
    <name>ACSEventNotifyEditor</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Alarm Sound:</source>
        <translation>Alarm Sound:</translation>
    </message>
    <message>
        <source>Send Mail:</source>
        <translation>Send Mail:</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>The SMTP setting is not enabled. Do you want to edit it right now?</source>
        <translation>The SMTP setting is not enabled. Do you want to edit it right now?</translation>
    </message>
    <message>
        <source>You do not have system config right.</source>
        <translation>You do not have system config right.</translation>
    </message>
</context>
<context>
    <name>ACSEventSchemeEditor</name>
    <message>
        <source>Form</source>
        <translation type="unfinished">Form</translation>
    </message>
    <message>
        <source>Alarm Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>External Event</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defence Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The stored event schemes could not be read, so saving is off to keep them from being overwritten. Open the page again when the store is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event schemes saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The event schemes could not be saved. Your changes are kept: press Save to try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAlarmDayDetailEditor</name>
    <message>
        <source>Region1</source>
        <translation>Section 1</translation>
    </message>
    <message>
        <source>H:mm:ss</source>
        <translation>H:mm:ss</translation>
    </message>
    <message>
        <source>Region2</source>
        <translation>Section 2</translation>
    </message>
    <message>
        <source>Region3</source>
        <translation>Section 3</translation>
    </message>
    <message>
        <source>Region4</source>
        <translation>Section 4</translation>
    </message>
    <message>
        <source>Region5</source>
        <translation>Section 5</translation>
    </message>
    <message>
        <source>Region6</source>
        <translation>Section 6</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Check All</translation>
    </message>
    <message>
        <source>SUN</source>
        <translation>SUN</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>MON</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>TUE</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>WED</translation>
    </message>
    <message>
        <source>THU</source>
        <translation>THU</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>FRI</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>SAT</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>At %1 row, the end time is earlier than the start time.</source>
        <translation>Row %1: the end time is earlier than the start time.</translation>
    </message>
</context>
<context>
    <name>QAlarmDayEditor</name>
    <message>
        <source>6 regions at most.</source>
        <translation>At most 6 periods a day.</translation>
    </message>
    <message>
        <source>Time Editor</source>
        <translation>Time Editor</translation>
    </message>
</context>
<context>
    <name>QAlarmDefenceTimeEditor</name>
    <message>
        <source>Week Plan</source>
        <translation>Week Plan</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Saturday</translation>
    </message>
</context>
<context>
    <name>QAlarmListItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>QAlarmListItemView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>QAlarmOutEditor</name>
    <message>
        <source>Auto Open:</source>
        <translation>Auto Open:</translation>
    </message>
    <message>
        <source>Last Time:</source>
        <translation>Last Time:</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Seconds</translation>
    </message>
</context>
<context>
    <name>Tamsic::CACSEventConfigWidget</name>
    <message>
        <source>EVENT_CFG-MODULE</source>
        <translation>Event Configuration</translation>
    </message>
    <message>
        <source>alarm cfg details</source>
        <translation>Alarm schemes of doors, devices and alarm inputs</translation>
    </message>
</context>
</TS>
