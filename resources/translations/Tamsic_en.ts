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
    <message>
        <source>%1 is the source of the copy.</source>
        <translation>%1 is the source of the copy.</translation>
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
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Revert</translation>
    </message>
    <message>
        <source>Arm</source>
        <translation>Arm</translation>
    </message>
    <message>
        <source>Disarm</source>
        <translation>Disarm</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Undo: %1</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nothing to undo</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Redo: %1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nothing to redo</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Change notify settings</source>
        <translation>Change notify settings</translation>
    </message>
    <message>
        <source>Turn alarm sound on</source>
        <translation>Turn alarm sound on</translation>
    </message>
    <message>
        <source>Turn alarm sound off</source>
        <translation>Turn alarm sound off</translation>
    </message>
    <message>
        <source>Turn mail on</source>
        <translation>Turn mail on</translation>
    </message>
    <message>
        <source>Turn mail off</source>
        <translation>Turn mail off</translation>
    </message>
    <message>
        <source>Change alarm outputs</source>
        <translation>Change alarm outputs</translation>
    </message>
    <message>
        <source>Set alarm output duration</source>
        <translation>Set alarm output duration</translation>
    </message>
    <message>
        <source>Change armed periods</source>
        <translation>Change armed periods</translation>
    </message>
    <message>
        <source>Return every changed scheme to what is stored?

%1</source>
        <translation>Return every changed scheme to what is stored?

%1</translation>
    </message>
    <message>
        <source>Revert to the stored schemes</source>
        <translation>Revert to the stored schemes</translation>
    </message>
    <message>
        <source>Every event of %1 is at its defaults: the targets&apos; schemes go back to their defaults (not armed).</source>
        <translation>Every event of %1 is at its defaults: the targets&apos; schemes go back to their defaults (not armed).</translation>
    </message>
    <message>
        <source>Copies: %1.</source>
        <translation>Copies: %1.</translation>
    </message>
    <message numerus="yes">
        <source>Copies %n event scheme(s) of %1, each: %2. Events at their defaults go back to their defaults on the targets.</source>
        <translation>
            <numerusform>Copies %n event scheme of %1, each: %2. Events at their defaults go back to their defaults on the targets.</numerusform>
            <numerusform>Copies %n event schemes of %1, each: %2. Events at their defaults go back to their defaults on the targets.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copies %n event scheme(s) of %1 (%2 armed) with their weeks, outputs and notify settings. Events at their defaults go back to their defaults on the targets.</source>
        <translation>
            <numerusform>Copies %n event scheme of %1 (%2 armed) with their weeks, outputs and notify settings. Events at their defaults go back to their defaults on the targets.</numerusform>
            <numerusform>Copies %n event schemes of %1 (%2 armed) with their weeks, outputs and notify settings. Events at their defaults go back to their defaults on the targets.</numerusform>
        </translation>
    </message>
    <message>
        <source>Tick the doors or inputs to copy to.</source>
        <translation>Tick the doors or inputs to copy to.</translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n ticked target(s) hold an armed scheme that will be replaced.</source>
        <translation>
            <numerusform>%1 of the %n ticked target holds an armed scheme that will be replaced.</numerusform>
            <numerusform>%1 of the %n ticked targets hold an armed scheme that will be replaced.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copy the schemes of %1 to %n target(s)</source>
        <translation>
            <numerusform>Copy the schemes of %1 to %n target</numerusform>
            <numerusform>Copy the schemes of %1 to %n targets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied to %n door(s) or input(s).</source>
        <translation>
            <numerusform>Copied to %n door or input.</numerusform>
            <numerusform>Copied to %n doors or inputs.</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove the schemes of device %1, which left the site</source>
        <translation>Remove the schemes of device %1, which left the site</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by another client were taken into the page.</source>
        <translation>
            <numerusform>%n scheme changed by another client was taken into the page.</numerusform>
            <numerusform>%n schemes changed by another client were taken into the page.</numerusform>
        </translation>
    </message>
    <message>
        <source>The event schemes could not be saved (%1). Your changes are kept: press Save to try again.</source>
        <translation>The event schemes could not be saved (%1). Your changes are kept: press Save to try again.</translation>
    </message>
    <message numerus="yes">
        <source>Saving removes %n stored scheme(s) of devices that left the site: their events will no longer be armed. Save anyway?</source>
        <translation>
            <numerusform>Saving removes %n stored scheme of devices that left the site: their events will no longer be armed. Save anyway?</numerusform>
            <numerusform>Saving removes %n stored schemes of devices that left the site: their events will no longer be armed. Save anyway?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Take the stored versions of %n scheme(s)</source>
        <translation>
            <numerusform>Take the stored versions of %n scheme</numerusform>
            <numerusform>Take the stored versions of %n schemes</numerusform>
        </translation>
    </message>
    <message>
        <source>The stored event schemes could be read now: saving is on again.</source>
        <translation>The stored event schemes could be read now: saving is on again.</translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 on %n doors</source>
        <translation>
            <numerusform>%1: %2 on %n doors</numerusform>
            <numerusform>%1: %2 on %n doors</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doors ›</source>
        <translation>
            <numerusform>%n doors ›</numerusform>
            <numerusform>%n doors ›</numerusform>
        </translation>
    </message>
    <message>
        <source>armed on %1 of %2</source>
        <translation>armed on %1 of %2</translation>
    </message>
    <message>
        <source>sound on %1</source>
        <translation>sound on %1</translation>
    </message>
    <message>
        <source>mail on %1</source>
        <translation>mail on %1</translation>
    </message>
    <message>
        <source>outputs differ</source>
        <translation>outputs differ</translation>
    </message>
    <message>
        <source>weeks differ</source>
        <translation>weeks differ</translation>
    </message>
    <message>
        <source>A change here goes to the event of every selected door; the editors show %1.</source>
        <translation>A change here goes to the event of every selected door; the editors show %1.</translation>
    </message>
    <message>
        <source>Select all doors of %1</source>
        <translation>Select all doors of %1</translation>
    </message>
    <message numerus="yes">
        <source>Apply &quot;%1&quot; to %n doors</source>
        <translation>
            <numerusform>Apply &quot;%1&quot; to %n doors</numerusform>
            <numerusform>Apply &quot;%1&quot; to %n doors</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply &quot;%1&quot;</source>
        <translation>Apply &quot;%1&quot;</translation>
    </message>
    <message>
        <source>No templates yet</source>
        <translation>No templates yet</translation>
    </message>
    <message>
        <source>Save this week as a template...</source>
        <translation>Save this week as a template...</translation>
    </message>
    <message>
        <source>Manage templates...</source>
        <translation>Manage templates...</translation>
    </message>
    <message>
        <source>Apply template &quot;%1&quot;</source>
        <translation>Apply template &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Save as template</source>
        <translation>Save as template</translation>
    </message>
    <message>
        <source>A template called &quot;%1&quot; exists. Replace its week with this one?</source>
        <translation>A template called &quot;%1&quot; exists. Replace its week with this one?</translation>
    </message>
    <message>
        <source>Template &quot;%1&quot; saved.</source>
        <translation>Template &quot;%1&quot; saved.</translation>
    </message>
    <message>
        <source>The template could not be saved.</source>
        <translation>The template could not be saved.</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>Armed</translation>
    </message>
    <message>
        <source>Doors and controllers</source>
        <translation>Doors and controllers</translation>
    </message>
    <message>
        <source>Search doors and controllers</source>
        <translation>Search doors and controllers</translation>
    </message>
    <message>
        <source>Alarm inputs</source>
        <translation>Alarm inputs</translation>
    </message>
    <message>
        <source>Paste scheme</source>
        <translation>Paste scheme</translation>
    </message>
    <message>
        <source>Copy scheme</source>
        <translation>Copy scheme</translation>
    </message>
    <message>
        <source>another program is holding the store</source>
        <translation>another program is holding the store</translation>
    </message>
    <message>
        <source>the store may not be written</source>
        <translation>the store may not be written</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>the store is damaged</source>
        <translation>the store is damaged</translation>
    </message>
    <message>
        <source>the store cannot be reached</source>
        <translation>the store cannot be reached</translation>
    </message>
    <message>
        <source>Who changed the schemes of the door, controller or input on screen, and what they changed</source>
        <translation>Who changed the schemes of the door, controller or input on screen, and what they changed</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by operator %1 on %2 were taken into the page.</source>
        <translation>
            <numerusform>%n scheme changed by operator %1 on %2 was taken into the page.</numerusform>
            <numerusform>%n schemes changed by operator %1 on %2 were taken into the page.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by another client on %1 were taken into the page.</source>
        <translation>
            <numerusform>%n scheme changed by another client on %1 was taken into the page.</numerusform>
            <numerusform>%n schemes changed by another client on %1 were taken into the page.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) you have edited were changed there too: Save asks which version to keep.</source>
        <translation>
            <numerusform>%n scheme you have edited was changed there too: Save asks which version to keep.</numerusform>
            <numerusform>%n schemes you have edited were changed there too: Save asks which version to keep.</numerusform>
        </translation>
    </message>
    <message>
        <source>The shared scheme store cannot be reached. Your edits stay on the page; saving works again once it is back.</source>
        <translation>The shared scheme store cannot be reached. Your edits stay on the page; saving works again once it is back.</translation>
    </message>
    <message>
        <source>The shared scheme store can be reached again.</source>
        <translation>The shared scheme store can be reached again.</translation>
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
    <message>
        <source>This day holds %1 periods, more than the %2 this dialog can show. Change it on the day bar.</source>
        <translation>This day holds %1 periods, more than the %2 this dialog can show. Change it on the day bar.</translation>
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
    <message>
        <source>Drag to arm a stretch; a stroke that starts on armed time disarms instead.
Keys: Left and Right move by a quarter hour, Shift selects, Space arms (or disarms what is all armed), Delete disarms, Up and Down go to the next day.</source>
        <translation>Drag to arm a stretch; a stroke that starts on armed time disarms instead.
Keys: Left and Right move by a quarter hour, Shift selects, Space arms (or disarms what is all armed), Delete disarms, Up and Down go to the next day.</translation>
    </message>
    <message>
        <source>Type the periods</source>
        <translation>Type the periods</translation>
    </message>
    <message>
        <source>Copy day</source>
        <translation>Copy day</translation>
    </message>
    <message>
        <source>Paste day</source>
        <translation>Paste day</translation>
    </message>
    <message>
        <source>Paste to weekdays</source>
        <translation>Paste to weekdays</translation>
    </message>
    <message>
        <source>Paste to all days</source>
        <translation>Paste to all days</translation>
    </message>
</context>
<context>
    <name>QAlarmDefenceTimeEditor</name>
    <message>
        <source>Holiday plan…</source>
        <translation>Holiday plan…</translation>
    </message>
    <message>
        <source>Give holiday groups their own armed periods; a group without a bar is armed as the weekday.</source>
        <translation>Give holiday groups their own armed periods; a group without a bar is armed as the weekday.</translation>
    </message>
    <message>
        <source>A date in several of these groups takes the first bar listed.</source>
        <translation>A date in several of these groups takes the first bar listed.</translation>
    </message>
    <message>
        <source>Deleted holiday group</source>
        <translation>Deleted holiday group</translation>
    </message>
    <message>
        <source>Holidays: %1</source>
        <translation>Holidays: %1</translation>
    </message>
    <message>
        <source>Remove this bar: on the days of %1 the event is armed as the weekday.</source>
        <translation>Remove this bar: on the days of %1 the event is armed as the weekday.</translation>
    </message>
    <message>
        <source>Remove the bar of %1</source>
        <translation>Remove the bar of %1</translation>
    </message>
    <message>
        <source>Change the holiday bar of %1</source>
        <translation>Change the holiday bar of %1</translation>
    </message>
    <message>
        <source>Arm %1 as the weekday</source>
        <translation>Arm %1 as the weekday</translation>
    </message>
    <message>
        <source>No holiday groups yet: add them under System &gt; Holidays…</source>
        <translation>No holiday groups yet: add them under System &gt; Holidays…</translation>
    </message>
    <message>
        <source>Own armed periods on the days of:</source>
        <translation>Own armed periods on the days of:</translation>
    </message>
    <message>
        <source>Give %1 its own bar</source>
        <translation>Give %1 its own bar</translation>
    </message>
    <message>
        <source>Groups without a bar are armed as the weekday.</source>
        <translation>Groups without a bar are armed as the weekday.</translation>
    </message>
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
    <message>
        <source>Week templates</source>
        <translation>Week templates</translation>
    </message>
    <message>
        <source>Right-click to copy or paste the whole week.</source>
        <translation>Right-click to copy or paste the whole week.</translation>
    </message>
    <message>
        <source>Copy week</source>
        <translation>Copy week</translation>
    </message>
    <message>
        <source>Paste week</source>
        <translation>Paste week</translation>
    </message>
    <message>
        <source>%1 is linked: a stroke on any linked day changes all of them. Click to unlink.</source>
        <translation>%1 is linked: a stroke on any linked day changes all of them. Click to unlink.</translation>
    </message>
    <message>
        <source>Link %1 with other days, so that one stroke changes all linked days.</source>
        <translation>Link %1 with other days, so that one stroke changes all linked days.</translation>
    </message>
    <message>
        <source>Link %1</source>
        <translation>Link %1</translation>
    </message>
    <message>
        <source>Link or unlink every day.</source>
        <translation>Link or unlink every day.</translation>
    </message>
    <message>
        <source>Link every day</source>
        <translation>Link every day</translation>
    </message>
</context>
<context>
    <name>QAlarmListItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Changed, not saved yet</source>
        <translation>Changed, not saved yet</translation>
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
    <message>
        <source>%1 is offline: its alarm outputs cannot be linked until it is back.</source>
        <translation>%1 is offline: its alarm outputs cannot be linked until it is back.</translation>
    </message>
    <message>
        <source>seconds (%1 to %2)</source>
        <translation>seconds (%1 to %2)</translation>
    </message>
    <message>
        <source>Seconds the output stays on</source>
        <translation>Seconds the output stays on</translation>
    </message>
    <message>
        <source>Open automatically</source>
        <translation>Open automatically</translation>
    </message>
    <message>
        <source>Enter %1 to %2 seconds. The output keeps %3 s until then.</source>
        <translation>Enter %1 to %2 seconds. The output keeps %3 s until then.</translation>
    </message>
    <message>
        <source>%1 is not from %2 to %3 seconds: the output keeps %4 s.</source>
        <translation>%1 is not from %2 to %3 seconds: the output keeps %4 s.</translation>
    </message>
    <message>
        <source>An empty duration</source>
        <translation>An empty duration</translation>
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
<context>
    <name>SchemeConflictDialog</name>
    <message>
        <source>Schemes changed elsewhere</source>
        <translation>Schemes changed elsewhere</translation>
    </message>
    <message>
        <source>Door or input</source>
        <translation>Door or input</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>On this page</source>
        <translation>On this page</translation>
    </message>
    <message>
        <source>Stored now</source>
        <translation>Stored now</translation>
    </message>
    <message>
        <source>Keep this page&apos;s</source>
        <translation>Keep this page&apos;s</translation>
    </message>
    <message>
        <source>Take the stored ones</source>
        <translation>Take the stored ones</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) you changed were also changed by someone else since this page read them. Nothing has been saved yet.</source>
        <translation>
            <numerusform>%n scheme you changed was also changed by someone else since this page read it. Nothing has been saved yet.</numerusform>
            <numerusform>%n schemes you changed were also changed by someone else since this page read them. Nothing has been saved yet.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SchemeSummary</name>
    <message>
        <source>Sun</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Sat</translation>
    </message>
    <message numerus="yes">
        <source>%n alarm output(s)</source>
        <translation>
            <numerusform>%n alarm output</numerusform>
            <numerusform>%n alarm outputs</numerusform>
        </translation>
    </message>
    <message>
        <source>not armed</source>
        <translation>not armed</translation>
    </message>
    <message>
        <source>all week</source>
        <translation>all week</translation>
    </message>
    <message>
        <source>armed</source>
        <translation>armed</translation>
    </message>
    <message>
        <source>no alarm outputs</source>
        <translation>no alarm outputs</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>sound</translation>
    </message>
    <message>
        <source>mail</source>
        <translation>mail</translation>
    </message>
    <message>
        <source>no sound or mail</source>
        <translation>no sound or mail</translation>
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
    <message>
        <source>%1: not armed</source>
        <translation>%1: not armed</translation>
    </message>
    <message>
        <source>%1: armed all day</source>
        <translation>%1: armed all day</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>%1: armed %2</source>
        <translation>%1: armed %2</translation>
    </message>
</context>
<context>
    <name>SchemeNames</name>
    <message>
        <source>%1 on %2</source>
        <translation>%1 on %2</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>and %1 more</translation>
    </message>
</context>
<context>
    <name>WeekTemplateDialog</name>
    <message>
        <source>Week templates</source>
        <translation>Week templates</translation>
    </message>
    <message>
        <source>Applying a template copies its week into the scheme. Renaming, changing or deleting a template later changes no scheme until a template is applied again.</source>
        <translation>Applying a template copies its week into the scheme. Renaming, changing or deleting a template later changes no scheme until a template is applied again.</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>Rename...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Rename template</source>
        <translation>Rename template</translation>
    </message>
    <message>
        <source>Another template is called &quot;%1&quot;.</source>
        <translation>Another template is called &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The template could not be renamed.</source>
        <translation>The template could not be renamed.</translation>
    </message>
    <message>
        <source>Delete template</source>
        <translation>Delete template</translation>
    </message>
    <message>
        <source>Delete the template &quot;%1&quot;? Schemes that were given its week keep it.</source>
        <translation>Delete the template &quot;%1&quot;? Schemes that were given its week keep it.</translation>
    </message>
    <message>
        <source>The template could not be deleted.</source>
        <translation>The template could not be deleted.</translation>
    </message>
</context>
<context>
    <name>WeekTemplateNames</name>
    <message>
        <source>Template name:</source>
        <translation>Template name:</translation>
    </message>
</context>
<context>
    <name>HolidayText</name>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>%1 every year from %2</source>
        <translation>%1 every year from %2</translation>
    </message>
</context>
<context>
    <name>ArmedText</name>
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
    <message>
        <source>Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>midnight</source>
        <translation>midnight</translation>
    </message>
    <message>
        <source>tomorrow %1</source>
        <translation>tomorrow %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Armed now, until %1</source>
        <translation>Armed now, until %1</translation>
    </message>
    <message>
        <source>Not armed until %1</source>
        <translation>Not armed until %1</translation>
    </message>
    <message>
        <source>Armed at all times</source>
        <translation>Armed at all times</translation>
    </message>
    <message>
        <source>Not armed at any time</source>
        <translation>Not armed at any time</translation>
    </message>
    <message>
        <source>Not armed: the event is switched off</source>
        <translation>Not armed: the event is switched off</translation>
    </message>
    <message>
        <source>%1 (holiday plan: %2)</source>
        <translation>%1 (holiday plan: %2)</translation>
    </message>
</context>
<context>
    <name>IcsImport</name>
    <message>
        <source>line %1 lies outside the calendar</source>
        <translation>line %1 lies outside the calendar</translation>
    </message>
    <message>
        <source>line %1 ends %2, which is not open there</source>
        <translation>line %1 ends %2, which is not open there</translation>
    </message>
    <message>
        <source>line %1 is not an iCalendar line</source>
        <translation>line %1 is not an iCalendar line</translation>
    </message>
    <message>
        <source>the file ends inside %1</source>
        <translation>the file ends inside %1</translation>
    </message>
    <message>
        <source>the file holds no calendar</source>
        <translation>the file holds no calendar</translation>
    </message>
    <message>
        <source>it has no start date</source>
        <translation>it has no start date</translation>
    </message>
    <message>
        <source>it is not an all-day event</source>
        <translation>it is not an all-day event</translation>
    </message>
    <message>
        <source>its start date is not a date</source>
        <translation>its start date is not a date</translation>
    </message>
    <message>
        <source>its end does not come after its start</source>
        <translation>its end does not come after its start</translation>
    </message>
    <message>
        <source>its repetition cannot be read</source>
        <translation>its repetition cannot be read</translation>
    </message>
    <message>
        <source>it lasts longer than a holiday may</source>
        <translation>it lasts longer than a holiday may</translation>
    </message>
    <message>
        <source>its dates lie outside the calendar&apos;s years</source>
        <translation>its dates lie outside the calendar&apos;s years</translation>
    </message>
    <message>
        <source>the file is larger than %1 MiB</source>
        <translation>the file is larger than %1 MiB</translation>
    </message>
    <message>
        <source>the file is not text</source>
        <translation>the file is not text</translation>
    </message>
    <message>
        <source>the file holds no events</source>
        <translation>the file holds no events</translation>
    </message>
</context>
<context>
    <name>SiteGlance</name>
    <message>
        <source>never</source>
        <translation>never</translation>
    </message>
    <message>
        <source>Door or input</source>
        <translation>Door or input</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Next change</source>
        <translation>Next change</translation>
    </message>
    <message>
        <source>Holiday plan</source>
        <translation>Holiday plan</translation>
    </message>
    <message>
        <source>Switched off</source>
        <translation>Switched off</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>Armed</translation>
    </message>
    <message>
        <source>Not armed</source>
        <translation>Not armed</translation>
    </message>
</context>
<context>
    <name>SiteZone</name>
    <message>
        <source>Time zone</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>The site&apos;s time zone &quot;%1&quot; in Settings.ini is not known to this computer; its own zone is used instead.</source>
        <translation>The site&apos;s time zone &quot;%1&quot; in Settings.ini is not known to this computer; its own zone is used instead.</translation>
    </message>
</context>
<context>
    <name>TamsicSystemMenu</name>
    <message>
        <source>&amp;Holidays…</source>
        <translation>&amp;Holidays…</translation>
    </message>
    <message>
        <source>Site at a &amp;Glance…</source>
        <translation>Site at a &amp;Glance…</translation>
    </message>
    <message>
        <source>&amp;Audit Trail…</source>
        <translation>&amp;Audit Trail…</translation>
    </message>
</context>
<context>
    <name>SiteGlanceDialog</name>
    <message>
        <source>Site at a Glance</source>
        <translation>Site at a Glance</translation>
    </message>
    <message>
        <source>Armed at:</source>
        <translation>Armed at:</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Filter by door, input or event</source>
        <translation>Filter by door, input or event</translation>
    </message>
    <message>
        <source>All schemes</source>
        <translation>All schemes</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>Armed</translation>
    </message>
    <message>
        <source>Not armed</source>
        <translation>Not armed</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Export CSV…</translation>
    </message>
</context>
<context>
    <name>Tamsic::SiteGlanceDialog</name>
    <message>
        <source>Time zone: %1</source>
        <translation>Time zone: %1</translation>
    </message>
    <message>
        <source>%1 of %2 schemes shown; %3 armed at this time</source>
        <translation>%1 of %2 schemes shown; %3 armed at this time</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>The list could not be written to %1.</source>
        <translation>The list could not be written to %1.</translation>
    </message>
    <message>
        <source>Site at a Glance</source>
        <translation>Site at a Glance</translation>
    </message>
    <message>
        <source>The saved schemes could not be read from the store.</source>
        <translation>The saved schemes could not be read from the store.</translation>
    </message>
</context>
<context>
    <name>HolidayEditDialog</name>
    <message>
        <source>Holiday</source>
        <translation>Holiday</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>First day:</source>
        <translation>First day:</translation>
    </message>
    <message>
        <source>Last day:</source>
        <translation>Last day:</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Every year</translation>
    </message>
    <message>
        <source>In years without 29 February this holiday falls on 28 February.</source>
        <translation>In years without 29 February this holiday falls on 28 February.</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayEditDialog</name>
    <message>
        <source>Give the holiday a name.</source>
        <translation>Give the holiday a name.</translation>
    </message>
    <message>
        <source>The last day comes before the first.</source>
        <translation>The last day comes before the first.</translation>
    </message>
    <message>
        <source>A holiday that repeats every year lasts less than a year.</source>
        <translation>A holiday that repeats every year lasts less than a year.</translation>
    </message>
    <message>
        <source>A holiday lasts at most %1 days.</source>
        <translation>A holiday lasts at most %1 days.</translation>
    </message>
    <message>
        <source>The dates lie between %1 and %2.</source>
        <translation>The dates lie between %1 and %2.</translation>
    </message>
</context>
<context>
    <name>HolidayImportDialog</name>
    <message>
        <source>Import Holidays</source>
        <translation>Import Holidays</translation>
    </message>
    <message>
        <source>What happens</source>
        <translation>What happens</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>Holiday</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Dates</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayImportDialog</name>
    <message>
        <source>Added</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>Already there</source>
        <translation>Already there</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Left out: %1</translation>
    </message>
    <message>
        <source>the new group %1</source>
        <translation>the new group %1</translation>
    </message>
    <message>
        <source>the group %1</source>
        <translation>the group %1</translation>
    </message>
    <message numerus="yes">
        <source>%n holiday(s) will be added to %1; %2 already there, %3 left out.</source>
        <translation>
            <numerusform>%n holiday will be added to %1; %2 already there, %3 left out.</numerusform>
            <numerusform>%n holidays will be added to %1; %2 already there, %3 left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Add %n holiday(s)</source>
        <translation>
            <numerusform>Add %n holiday</numerusform>
            <numerusform>Add %n holidays</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HolidayCalendarDialog</name>
    <message>
        <source>Holidays</source>
        <translation>Holidays</translation>
    </message>
    <message>
        <source>Holiday groups</source>
        <translation>Holiday groups</translation>
    </message>
    <message>
        <source>Add Group…</source>
        <translation>Add Group…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Holidays of the group</source>
        <translation>Holidays of the group</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>Repeats</translation>
    </message>
    <message>
        <source>A holiday on 29 February that repeats every year falls on 28 February in the years without 29 February.</source>
        <translation>A holiday on 29 February that repeats every year falls on 28 February in the years without 29 February.</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Edit…</translation>
    </message>
    <message>
        <source>Import iCalendar…</source>
        <translation>Import iCalendar…</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayCalendarDialog</name>
    <message>
        <source>The holiday calendar could not be read from the store.</source>
        <translation>The holiday calendar could not be read from the store.</translation>
    </message>
    <message>
        <source>A site has at most %1 holiday groups.</source>
        <translation>A site has at most %1 holiday groups.</translation>
    </message>
    <message>
        <source>Give the group a name.</source>
        <translation>Give the group a name.</translation>
    </message>
    <message>
        <source>There is a group called %1 already.</source>
        <translation>There is a group called %1 already.</translation>
    </message>
    <message>
        <source>The holiday %1 cannot be kept: its dates break the calendar&apos;s rules.</source>
        <translation>The holiday %1 cannot be kept: its dates break the calendar&apos;s rules.</translation>
    </message>
    <message>
        <source>%1 cannot be read. Nothing was imported.</source>
        <translation>%1 cannot be read. Nothing was imported.</translation>
    </message>
    <message>
        <source>%1 is not a calendar that can be imported: %2. Nothing was imported.</source>
        <translation>%1 is not a calendar that can be imported: %2. Nothing was imported.</translation>
    </message>
    <message>
        <source>Someone else changed the holiday calendar since this window read it. Nothing was saved; the calendar is shown as it is stored now.</source>
        <translation>Someone else changed the holiday calendar since this window read it. Nothing was saved; the calendar is shown as it is stored now.</translation>
    </message>
    <message>
        <source>The holiday calendar could not be saved (%1). Your changes are kept: press Save to try again.</source>
        <translation>The holiday calendar could not be saved (%1). Your changes are kept: press Save to try again.</translation>
    </message>
    <message>
        <source>Close without saving the changes to the holidays?</source>
        <translation>Close without saving the changes to the holidays?</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 of %2 groups</source>
        <translation>%1 of %2 groups</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Every year</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>Add Group</translation>
    </message>
    <message>
        <source>Name of the holiday group:</source>
        <translation>Name of the holiday group:</translation>
    </message>
    <message>
        <source>Rename Group</source>
        <translation>Rename Group</translation>
    </message>
    <message>
        <source>Add Holiday</source>
        <translation>Add Holiday</translation>
    </message>
    <message>
        <source>Edit Holiday</source>
        <translation>Edit Holiday</translation>
    </message>
    <message>
        <source>Import Holidays</source>
        <translation>Import Holidays</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics)</source>
        <translation>iCalendar files (*.ics)</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) have a plan for %1: on its dates they will follow their weekdays again. Delete the group?</source>
        <translation>
            <numerusform>%n scheme has a plan for %1: on its dates it will follow its weekday again. Delete the group?</numerusform>
            <numerusform>%n schemes have a plan for %1: on its dates they will follow their weekdays again. Delete the group?</numerusform>
        </translation>
    </message>
    <message>
        <source>Every year from %1</source>
        <translation>Every year from %1</translation>
    </message>
</context>
<context>
    <name>PgSchemeStore</name>
    <message>
        <source>the shared scheme store cannot be reached (%1)</source>
        <translation>the shared scheme store cannot be reached (%1)</translation>
    </message>
    <message>
        <source>the connection to the shared scheme store was lost (%1)</source>
        <translation>the connection to the shared scheme store was lost (%1)</translation>
    </message>
    <message>
        <source>another workstation is saving; try again in a moment</source>
        <translation>another workstation is saving; try again in a moment</translation>
    </message>
    <message>
        <source>the shared scheme store refused a statement (%1)</source>
        <translation>the shared scheme store refused a statement (%1)</translation>
    </message>
    <message>
        <source>the shared scheme store refused what was to be saved</source>
        <translation>the shared scheme store refused what was to be saved</translation>
    </message>
</context>
<context>
    <name>SchemeHistoryDialog</name>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Door or controller:</source>
        <translation>Door or controller:</translation>
    </message>
    <message>
        <source>Event:</source>
        <translation>Event:</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>Operator:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Door or controller</source>
        <translation>Door or controller</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>What changed</source>
        <translation>What changed</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Audit Trail</source>
        <translation>Audit Trail</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>History of %1</translation>
    </message>
    <message>
        <source>All doors and controllers</source>
        <translation>All doors and controllers</translation>
    </message>
    <message>
        <source>All events</source>
        <translation>All events</translation>
    </message>
    <message>
        <source>Any operator</source>
        <translation>Any operator</translation>
    </message>
    <message>
        <source>The audit trail could not be read from the scheme store.</source>
        <translation>The audit trail could not be read from the scheme store.</translation>
    </message>
    <message>
        <source>Before: %1
After: %2</source>
        <translation>Before: %1
After: %2</translation>
    </message>
    <message>
        <source>The newest %1 changes are shown: narrow the filters to see older ones.</source>
        <translation>The newest %1 changes are shown: narrow the filters to see older ones.</translation>
    </message>
    <message>
        <source>The CSV file could not be written (%1).</source>
        <translation>The CSV file could not be written (%1).</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n change</numerusform>
            <numerusform>%n changes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) exported to %1.</source>
        <translation>
            <numerusform>%n change exported to %1.</numerusform>
            <numerusform>%n changes exported to %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SchemeDiff</name>
    <message>
        <source>%1 periods reordered</source>
        <translation>%1 periods reordered</translation>
    </message>
    <message>
        <source>%1 %2 added</source>
        <translation>%1 %2 added</translation>
    </message>
    <message>
        <source>%1 %2 removed</source>
        <translation>%1 %2 removed</translation>
    </message>
    <message>
        <source>%1 %2 instead of %3</source>
        <translation>%1 %2 instead of %3</translation>
    </message>
    <message>
        <source>alarm output %1 removed</source>
        <translation>alarm output %1 removed</translation>
    </message>
    <message>
        <source>alarm output %1 added</source>
        <translation>alarm output %1 added</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>opens automatically</source>
        <translation>opens automatically</translation>
    </message>
    <message>
        <source>opened by hand</source>
        <translation>opened by hand</translation>
    </message>
    <message>
        <source>alarm output %1: %2</source>
        <translation>alarm output %1: %2</translation>
    </message>
    <message>
        <source>no change</source>
        <translation>no change</translation>
    </message>
    <message>
        <source>added: %1</source>
        <translation>added: %1</translation>
    </message>
    <message>
        <source>removed (was: %1)</source>
        <translation>removed (was: %1)</translation>
    </message>
    <message>
        <source>armed</source>
        <translation>armed</translation>
    </message>
    <message>
        <source>disarmed</source>
        <translation>disarmed</translation>
    </message>
    <message>
        <source>door links changed</source>
        <translation>door links changed</translation>
    </message>
    <message>
        <source>video wall linkage changed</source>
        <translation>video wall linkage changed</translation>
    </message>
    <message>
        <source>alarm outputs reordered</source>
        <translation>alarm outputs reordered</translation>
    </message>
    <message>
        <source>sound on</source>
        <translation>sound on</translation>
    </message>
    <message>
        <source>sound off</source>
        <translation>sound off</translation>
    </message>
    <message>
        <source>mail on</source>
        <translation>mail on</translation>
    </message>
    <message>
        <source>mail off</source>
        <translation>mail off</translation>
    </message>
    <message>
        <source>map blinking on</source>
        <translation>map blinking on</translation>
    </message>
    <message>
        <source>map blinking off</source>
        <translation>map blinking off</translation>
    </message>
</context>
<context>
    <name>AuditTable</name>
    <message>
        <source>no scheme</source>
        <translation>no scheme</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Time (UTC)</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Door or controller</source>
        <translation>Door or controller</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>After</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Event source id</source>
        <translation>Event source id</translation>
    </message>
    <message>
        <source>Event type</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>Revision</translation>
    </message>
</context>
</TS>
