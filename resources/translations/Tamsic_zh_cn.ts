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
    <message>
        <source>%1 is the source of the copy.</source>
        <translation>%1 是复制的来源。</translation>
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
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Arm</source>
        <translation>布防</translation>
    </message>
    <message>
        <source>Disarm</source>
        <translation>撤防</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>撤销：%1</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>没有可撤销的操作</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>重做：%1</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>没有可重做的操作</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Change notify settings</source>
        <translation>修改通知设置</translation>
    </message>
    <message>
        <source>Turn alarm sound on</source>
        <translation>打开报警声音</translation>
    </message>
    <message>
        <source>Turn alarm sound off</source>
        <translation>关闭报警声音</translation>
    </message>
    <message>
        <source>Turn mail on</source>
        <translation>打开邮件通知</translation>
    </message>
    <message>
        <source>Turn mail off</source>
        <translation>关闭邮件通知</translation>
    </message>
    <message>
        <source>Change alarm outputs</source>
        <translation>修改报警输出</translation>
    </message>
    <message>
        <source>Set alarm output duration</source>
        <translation>设置报警输出时长</translation>
    </message>
    <message>
        <source>Change armed periods</source>
        <translation>修改布防时段</translation>
    </message>
    <message>
        <source>Return every changed scheme to what is stored?

%1</source>
        <translation>将所有已修改的方案还原为已保存的内容？

%1</translation>
    </message>
    <message>
        <source>Revert to the stored schemes</source>
        <translation>还原为已保存的方案</translation>
    </message>
    <message>
        <source>Every event of %1 is at its defaults: the targets&apos; schemes go back to their defaults (not armed).</source>
        <translation>%1 的所有事件均为默认设置：目标的方案将恢复为默认（不布防）。</translation>
    </message>
    <message>
        <source>Copies: %1.</source>
        <translation>复制内容：%1。</translation>
    </message>
    <message numerus="yes">
        <source>Copies %n event scheme(s) of %1, each: %2. Events at their defaults go back to their defaults on the targets.</source>
        <translation>
            <numerusform>复制 %1 的 %n 个事件方案，每个为：%2。默认设置的事件在目标上恢复为默认。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copies %n event scheme(s) of %1 (%2 armed) with their weeks, outputs and notify settings. Events at their defaults go back to their defaults on the targets.</source>
        <translation>
            <numerusform>复制 %1 的 %n 个事件方案（%2 个已布防），包括其每周时段、报警输出和通知设置。默认设置的事件在目标上恢复为默认。</numerusform>
        </translation>
    </message>
    <message>
        <source>Tick the doors or inputs to copy to.</source>
        <translation>请勾选要复制到的门或报警输入。</translation>
    </message>
    <message numerus="yes">
        <source>%1 of the %n ticked target(s) hold an armed scheme that will be replaced.</source>
        <translation>
            <numerusform>已勾选的 %n 个目标中有 %1 个已布防的方案将被替换。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copy the schemes of %1 to %n target(s)</source>
        <translation>
            <numerusform>将 %1 的方案复制到 %n 个目标</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Copied to %n door(s) or input(s).</source>
        <translation>
            <numerusform>已复制到 %n 个门或报警输入。</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove the schemes of device %1, which left the site</source>
        <translation>移除已离开站点的设备 %1 的方案</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by another client were taken into the page.</source>
        <translation>
            <numerusform>其他客户端修改的 %n 个方案已载入本页。</numerusform>
        </translation>
    </message>
    <message>
        <source>The event schemes could not be saved (%1). Your changes are kept: press Save to try again.</source>
        <translation>事件方案保存失败（%1）。您的修改已保留，请再次点击“保存”重试。</translation>
    </message>
    <message numerus="yes">
        <source>Saving removes %n stored scheme(s) of devices that left the site: their events will no longer be armed. Save anyway?</source>
        <translation>
            <numerusform>保存将移除已离开站点的设备的 %n 个已保存方案：这些事件将不再布防。仍要保存吗？</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Take the stored versions of %n scheme(s)</source>
        <translation>
            <numerusform>采用 %n 个方案的已保存版本</numerusform>
        </translation>
    </message>
    <message>
        <source>The stored event schemes could be read now: saving is on again.</source>
        <translation>已保存的事件方案现已可以读取：保存功能已恢复。</translation>
    </message>
    <message numerus="yes">
        <source>%1: %2 on %n doors</source>
        <translation>
            <numerusform>%1：%n 个门的 %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n doors ›</source>
        <translation>
            <numerusform>%n 个门 ›</numerusform>
        </translation>
    </message>
    <message>
        <source>armed on %1 of %2</source>
        <translation>%2 个中 %1 个布防</translation>
    </message>
    <message>
        <source>sound on %1</source>
        <translation>%1 个有声音</translation>
    </message>
    <message>
        <source>mail on %1</source>
        <translation>%1 个发邮件</translation>
    </message>
    <message>
        <source>outputs differ</source>
        <translation>报警输出不同</translation>
    </message>
    <message>
        <source>weeks differ</source>
        <translation>每周时段不同</translation>
    </message>
    <message>
        <source>A change here goes to the event of every selected door; the editors show %1.</source>
        <translation>此处的修改将应用到所有选中门的该事件；编辑器显示的是 %1。</translation>
    </message>
    <message>
        <source>Select all doors of %1</source>
        <translation>选择 %1 的所有门</translation>
    </message>
    <message numerus="yes">
        <source>Apply &quot;%1&quot; to %n doors</source>
        <translation>
            <numerusform>将“%1”应用到 %n 个门</numerusform>
        </translation>
    </message>
    <message>
        <source>Apply &quot;%1&quot;</source>
        <translation>应用“%1”</translation>
    </message>
    <message>
        <source>No templates yet</source>
        <translation>尚无模板</translation>
    </message>
    <message>
        <source>Save this week as a template...</source>
        <translation>将本周另存为模板...</translation>
    </message>
    <message>
        <source>Manage templates...</source>
        <translation>管理模板...</translation>
    </message>
    <message>
        <source>Apply template &quot;%1&quot;</source>
        <translation>应用模板“%1”</translation>
    </message>
    <message>
        <source>Save as template</source>
        <translation>另存为模板</translation>
    </message>
    <message>
        <source>A template called &quot;%1&quot; exists. Replace its week with this one?</source>
        <translation>已存在名为“%1”的模板。要用本周替换它吗？</translation>
    </message>
    <message>
        <source>Template &quot;%1&quot; saved.</source>
        <translation>模板“%1”已保存。</translation>
    </message>
    <message>
        <source>The template could not be saved.</source>
        <translation>模板保存失败。</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>布防</translation>
    </message>
    <message>
        <source>Doors and controllers</source>
        <translation>门和控制器</translation>
    </message>
    <message>
        <source>Search doors and controllers</source>
        <translation>搜索门和控制器</translation>
    </message>
    <message>
        <source>Alarm inputs</source>
        <translation>报警输入</translation>
    </message>
    <message>
        <source>Paste scheme</source>
        <translation>粘贴方案</translation>
    </message>
    <message>
        <source>Copy scheme</source>
        <translation>复制方案</translation>
    </message>
    <message>
        <source>another program is holding the store</source>
        <translation>另一个程序正在占用存储</translation>
    </message>
    <message>
        <source>the store may not be written</source>
        <translation>存储不允许写入</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the store is damaged</source>
        <translation>存储已损坏</translation>
    </message>
    <message>
        <source>the store cannot be reached</source>
        <translation>无法访问存储</translation>
    </message>
    <message>
        <source>Who changed the schemes of the door, controller or input on screen, and what they changed</source>
        <translation>谁修改了当前显示的门、控制器或报警输入的方案，以及修改了什么</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by operator %1 on %2 were taken into the page.</source>
        <translation>
            <numerusform>操作员 %1 在 %2 上修改的 %n 个方案已载入本页。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) changed by another client on %1 were taken into the page.</source>
        <translation>
            <numerusform>其他客户端在 %1 上修改的 %n 个方案已载入本页。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) you have edited were changed there too: Save asks which version to keep.</source>
        <translation>
            <numerusform>您编辑过的 %n 个方案也在别处被修改：保存时将询问保留哪个版本。</numerusform>
        </translation>
    </message>
    <message>
        <source>The shared scheme store cannot be reached. Your edits stay on the page; saving works again once it is back.</source>
        <translation>无法连接共享方案库。您的编辑保留在本页；连接恢复后即可再次保存。</translation>
    </message>
    <message>
        <source>The shared scheme store can be reached again.</source>
        <translation>共享方案库已恢复连接。</translation>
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
    <message>
        <source>This day holds %1 periods, more than the %2 this dialog can show. Change it on the day bar.</source>
        <translation>该日有 %1 个时段，超过本对话框可显示的 %2 个。请在日时间条上修改。</translation>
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
    <message>
        <source>Drag to arm a stretch; a stroke that starts on armed time disarms instead.
Keys: Left and Right move by a quarter hour, Shift selects, Space arms (or disarms what is all armed), Delete disarms, Up and Down go to the next day.</source>
        <translation>拖动以布防一段时间；从已布防时间开始的拖动则会撤防。
按键：左右键按一刻钟移动，Shift 选择，空格布防（若全部已布防则撤防），Delete 撤防，上下键切换到其他日。</translation>
    </message>
    <message>
        <source>Type the periods</source>
        <translation>输入时段</translation>
    </message>
    <message>
        <source>Copy day</source>
        <translation>复制本日</translation>
    </message>
    <message>
        <source>Paste day</source>
        <translation>粘贴本日</translation>
    </message>
    <message>
        <source>Paste to weekdays</source>
        <translation>粘贴到工作日</translation>
    </message>
    <message>
        <source>Paste to all days</source>
        <translation>粘贴到每一天</translation>
    </message>
</context>
<context>
    <name>QAlarmDefenceTimeEditor</name>
    <message>
        <source>Holiday plan…</source>
        <translation>节假日计划…</translation>
    </message>
    <message>
        <source>Give holiday groups their own armed periods; a group without a bar is armed as the weekday.</source>
        <translation>为节假日组设置单独的布防时段；没有时间条的组按当天星期布防。</translation>
    </message>
    <message>
        <source>A date in several of these groups takes the first bar listed.</source>
        <translation>日期同时属于多个组时，以列在最前的时间条为准。</translation>
    </message>
    <message>
        <source>Deleted holiday group</source>
        <translation>已删除的节假日组</translation>
    </message>
    <message>
        <source>Holidays: %1</source>
        <translation>节假日：%1</translation>
    </message>
    <message>
        <source>Remove this bar: on the days of %1 the event is armed as the weekday.</source>
        <translation>删除此时间条：%1 的日期按当天星期布防。</translation>
    </message>
    <message>
        <source>Remove the bar of %1</source>
        <translation>删除 %1 的时间条</translation>
    </message>
    <message>
        <source>Change the holiday bar of %1</source>
        <translation>修改 %1 的节假日时间条</translation>
    </message>
    <message>
        <source>Arm %1 as the weekday</source>
        <translation>%1 按当天星期布防</translation>
    </message>
    <message>
        <source>No holiday groups yet: add them under System &gt; Holidays…</source>
        <translation>还没有节假日组：请在 系统 &gt; 节假日… 中添加</translation>
    </message>
    <message>
        <source>Own armed periods on the days of:</source>
        <translation>以下日期使用单独的布防时段：</translation>
    </message>
    <message>
        <source>Give %1 its own bar</source>
        <translation>为 %1 设置单独的时间条</translation>
    </message>
    <message>
        <source>Groups without a bar are armed as the weekday.</source>
        <translation>没有时间条的组按当天星期布防。</translation>
    </message>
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
    <message>
        <source>Week templates</source>
        <translation>每周模板</translation>
    </message>
    <message>
        <source>Right-click to copy or paste the whole week.</source>
        <translation>右键单击可复制或粘贴整周。</translation>
    </message>
    <message>
        <source>Copy week</source>
        <translation>复制整周</translation>
    </message>
    <message>
        <source>Paste week</source>
        <translation>粘贴整周</translation>
    </message>
    <message>
        <source>%1 is linked: a stroke on any linked day changes all of them. Click to unlink.</source>
        <translation>%1 已关联：在任一关联日上的修改会同时改变所有关联日。单击取消关联。</translation>
    </message>
    <message>
        <source>Link %1 with other days, so that one stroke changes all linked days.</source>
        <translation>将%1与其他日关联，一次修改即可改变所有关联日。</translation>
    </message>
    <message>
        <source>Link %1</source>
        <translation>关联%1</translation>
    </message>
    <message>
        <source>Link or unlink every day.</source>
        <translation>关联或取消关联每一天。</translation>
    </message>
    <message>
        <source>Link every day</source>
        <translation>关联每一天</translation>
    </message>
</context>
<context>
    <name>QAlarmListItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Changed, not saved yet</source>
        <translation>已修改，尚未保存</translation>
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
    <message>
        <source>%1 is offline: its alarm outputs cannot be linked until it is back.</source>
        <translation>%1 已离线：在其恢复在线之前无法联动其报警输出。</translation>
    </message>
    <message>
        <source>seconds (%1 to %2)</source>
        <translation>秒（%1 至 %2）</translation>
    </message>
    <message>
        <source>Seconds the output stays on</source>
        <translation>输出保持开启的秒数</translation>
    </message>
    <message>
        <source>Open automatically</source>
        <translation>自动开启</translation>
    </message>
    <message>
        <source>Enter %1 to %2 seconds. The output keeps %3 s until then.</source>
        <translation>请输入 %1 至 %2 秒。在此之前输出保持 %3 秒。</translation>
    </message>
    <message>
        <source>%1 is not from %2 to %3 seconds: the output keeps %4 s.</source>
        <translation>%1 不在 %2 至 %3 秒之间：输出保持 %4 秒。</translation>
    </message>
    <message>
        <source>An empty duration</source>
        <translation>空的时长</translation>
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
<context>
    <name>SchemeConflictDialog</name>
    <message>
        <source>Schemes changed elsewhere</source>
        <translation>方案已在别处被修改</translation>
    </message>
    <message>
        <source>Door or input</source>
        <translation>门或报警输入</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>On this page</source>
        <translation>本页内容</translation>
    </message>
    <message>
        <source>Stored now</source>
        <translation>当前已保存</translation>
    </message>
    <message>
        <source>Keep this page&apos;s</source>
        <translation>保留本页的</translation>
    </message>
    <message>
        <source>Take the stored ones</source>
        <translation>采用已保存的</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) you changed were also changed by someone else since this page read them. Nothing has been saved yet.</source>
        <translation>
            <numerusform>您修改的 %n 个方案在本页读取之后也被其他人修改过。尚未保存任何内容。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SchemeSummary</name>
    <message>
        <source>Sun</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>周六</translation>
    </message>
    <message numerus="yes">
        <source>%n alarm output(s)</source>
        <translation>
            <numerusform>%n 个报警输出</numerusform>
        </translation>
    </message>
    <message>
        <source>not armed</source>
        <translation>不布防</translation>
    </message>
    <message>
        <source>all week</source>
        <translation>全周</translation>
    </message>
    <message>
        <source>armed</source>
        <translation>布防</translation>
    </message>
    <message>
        <source>no alarm outputs</source>
        <translation>无报警输出</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>mail</source>
        <translation>邮件</translation>
    </message>
    <message>
        <source>no sound or mail</source>
        <translation>无声音和邮件</translation>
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
    <message>
        <source>%1: not armed</source>
        <translation>%1：不布防</translation>
    </message>
    <message>
        <source>%1: armed all day</source>
        <translation>%1：全天布防</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>%1: armed %2</source>
        <translation>%1：布防 %2</translation>
    </message>
</context>
<context>
    <name>SchemeNames</name>
    <message>
        <source>%1 on %2</source>
        <translation>%2 的 %1</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>以及其他 %1 项</translation>
    </message>
</context>
<context>
    <name>WeekTemplateDialog</name>
    <message>
        <source>Week templates</source>
        <translation>每周模板</translation>
    </message>
    <message>
        <source>Applying a template copies its week into the scheme. Renaming, changing or deleting a template later changes no scheme until a template is applied again.</source>
        <translation>应用模板会把其每周时段复制到方案中。之后重命名、修改或删除模板不会改变任何方案，除非再次应用模板。</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>重命名...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Rename template</source>
        <translation>重命名模板</translation>
    </message>
    <message>
        <source>Another template is called &quot;%1&quot;.</source>
        <translation>已有名为“%1”的模板。</translation>
    </message>
    <message>
        <source>The template could not be renamed.</source>
        <translation>模板重命名失败。</translation>
    </message>
    <message>
        <source>Delete template</source>
        <translation>删除模板</translation>
    </message>
    <message>
        <source>Delete the template &quot;%1&quot;? Schemes that were given its week keep it.</source>
        <translation>删除模板“%1”？已应用其每周时段的方案将保留这些时段。</translation>
    </message>
    <message>
        <source>The template could not be deleted.</source>
        <translation>模板删除失败。</translation>
    </message>
</context>
<context>
    <name>WeekTemplateNames</name>
    <message>
        <source>Template name:</source>
        <translation>模板名称：</translation>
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
        <translation>%1 每年（自 %2 年起）</translation>
    </message>
</context>
<context>
    <name>ArmedText</name>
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
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>midnight</source>
        <translation>午夜</translation>
    </message>
    <message>
        <source>tomorrow %1</source>
        <translation>明天 %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>Armed now, until %1</source>
        <translation>当前已布防，直到 %1</translation>
    </message>
    <message>
        <source>Not armed until %1</source>
        <translation>当前未布防，直到 %1</translation>
    </message>
    <message>
        <source>Armed at all times</source>
        <translation>始终布防</translation>
    </message>
    <message>
        <source>Not armed at any time</source>
        <translation>始终不布防</translation>
    </message>
    <message>
        <source>Not armed: the event is switched off</source>
        <translation>未布防：该事件已关闭</translation>
    </message>
    <message>
        <source>%1 (holiday plan: %2)</source>
        <translation>%1（节假日计划：%2）</translation>
    </message>
</context>
<context>
    <name>IcsImport</name>
    <message>
        <source>line %1 lies outside the calendar</source>
        <translation>第 %1 行位于日历之外</translation>
    </message>
    <message>
        <source>line %1 ends %2, which is not open there</source>
        <translation>第 %1 行结束了 %2，但此处并未开始该部分</translation>
    </message>
    <message>
        <source>line %1 is not an iCalendar line</source>
        <translation>第 %1 行不是 iCalendar 格式的行</translation>
    </message>
    <message>
        <source>the file ends inside %1</source>
        <translation>文件在 %1 内部意外结束</translation>
    </message>
    <message>
        <source>the file holds no calendar</source>
        <translation>文件中没有日历</translation>
    </message>
    <message>
        <source>it has no start date</source>
        <translation>没有开始日期</translation>
    </message>
    <message>
        <source>it is not an all-day event</source>
        <translation>不是全天事件</translation>
    </message>
    <message>
        <source>its start date is not a date</source>
        <translation>开始日期无效</translation>
    </message>
    <message>
        <source>its end does not come after its start</source>
        <translation>结束时间不晚于开始时间</translation>
    </message>
    <message>
        <source>its repetition cannot be read</source>
        <translation>无法读取其重复规则</translation>
    </message>
    <message>
        <source>it lasts longer than a holiday may</source>
        <translation>持续时间超过节假日允许的长度</translation>
    </message>
    <message>
        <source>its dates lie outside the calendar&apos;s years</source>
        <translation>日期超出日历支持的年份</translation>
    </message>
    <message>
        <source>the file is larger than %1 MiB</source>
        <translation>文件大于 %1 MiB</translation>
    </message>
    <message>
        <source>the file is not text</source>
        <translation>文件不是文本文件</translation>
    </message>
    <message>
        <source>the file holds no events</source>
        <translation>文件中没有事件</translation>
    </message>
</context>
<context>
    <name>SiteGlance</name>
    <message>
        <source>never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>Door or input</source>
        <translation>门或报警输入</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Next change</source>
        <translation>下次变化</translation>
    </message>
    <message>
        <source>Holiday plan</source>
        <translation>节假日计划</translation>
    </message>
    <message>
        <source>Switched off</source>
        <translation>已关闭</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>已布防</translation>
    </message>
    <message>
        <source>Not armed</source>
        <translation>未布防</translation>
    </message>
</context>
<context>
    <name>SiteZone</name>
    <message>
        <source>Time zone</source>
        <translation>时区</translation>
    </message>
    <message>
        <source>The site&apos;s time zone &quot;%1&quot; in Settings.ini is not known to this computer; its own zone is used instead.</source>
        <translation>Settings.ini 中站点的时区“%1”在本机上未知，改用本机的时区。</translation>
    </message>
</context>
<context>
    <name>TamsicSystemMenu</name>
    <message>
        <source>&amp;Holidays…</source>
        <translation>节假日(&amp;H)…</translation>
    </message>
    <message>
        <source>Site at a &amp;Glance…</source>
        <translation>站点总览(&amp;G)…</translation>
    </message>
    <message>
        <source>&amp;Audit Trail…</source>
        <translation>审计记录(&amp;A)…</translation>
    </message>
</context>
<context>
    <name>SiteGlanceDialog</name>
    <message>
        <source>Site at a Glance</source>
        <translation>站点总览</translation>
    </message>
    <message>
        <source>Armed at:</source>
        <translation>布防时间点：</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>现在</translation>
    </message>
    <message>
        <source>Filter by door, input or event</source>
        <translation>按门、报警输入或事件筛选</translation>
    </message>
    <message>
        <source>All schemes</source>
        <translation>全部方案</translation>
    </message>
    <message>
        <source>Armed</source>
        <translation>已布防</translation>
    </message>
    <message>
        <source>Not armed</source>
        <translation>未布防</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
</context>
<context>
    <name>Tamsic::SiteGlanceDialog</name>
    <message>
        <source>Time zone: %1</source>
        <translation>时区：%1</translation>
    </message>
    <message>
        <source>%1 of %2 schemes shown; %3 armed at this time</source>
        <translation>显示 %2 个方案中的 %1 个；此时 %3 个已布防</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message>
        <source>The list could not be written to %1.</source>
        <translation>列表无法写入 %1。</translation>
    </message>
    <message>
        <source>Site at a Glance</source>
        <translation>站点总览</translation>
    </message>
    <message>
        <source>The saved schemes could not be read from the store.</source>
        <translation>无法从存储中读取已保存的方案。</translation>
    </message>
</context>
<context>
    <name>HolidayEditDialog</name>
    <message>
        <source>Holiday</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>First day:</source>
        <translation>第一天：</translation>
    </message>
    <message>
        <source>Last day:</source>
        <translation>最后一天：</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>In years without 29 February this holiday falls on 28 February.</source>
        <translation>在没有 2 月 29 日的年份，该节假日为 2 月 28 日。</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayEditDialog</name>
    <message>
        <source>Give the holiday a name.</source>
        <translation>请为节假日命名。</translation>
    </message>
    <message>
        <source>The last day comes before the first.</source>
        <translation>最后一天早于第一天。</translation>
    </message>
    <message>
        <source>A holiday that repeats every year lasts less than a year.</source>
        <translation>每年重复的节假日持续时间必须少于一年。</translation>
    </message>
    <message>
        <source>A holiday lasts at most %1 days.</source>
        <translation>节假日最多持续 %1 天。</translation>
    </message>
    <message>
        <source>The dates lie between %1 and %2.</source>
        <translation>日期须在 %1 年至 %2 年之间。</translation>
    </message>
</context>
<context>
    <name>HolidayImportDialog</name>
    <message>
        <source>Import Holidays</source>
        <translation>导入节假日</translation>
    </message>
    <message>
        <source>What happens</source>
        <translation>处理方式</translation>
    </message>
    <message>
        <source>Holiday</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>日期</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayImportDialog</name>
    <message>
        <source>Added</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Already there</source>
        <translation>已存在</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>未导入：%1</translation>
    </message>
    <message>
        <source>the new group %1</source>
        <translation>新组 %1</translation>
    </message>
    <message>
        <source>the group %1</source>
        <translation>组 %1</translation>
    </message>
    <message numerus="yes">
        <source>%n holiday(s) will be added to %1; %2 already there, %3 left out.</source>
        <translation>
            <numerusform>将向%1添加 %n 个节假日；%2 个已存在，%3 个未导入。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Add %n holiday(s)</source>
        <translation>
            <numerusform>添加 %n 个节假日</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HolidayCalendarDialog</name>
    <message>
        <source>Holidays</source>
        <translation>节假日</translation>
    </message>
    <message>
        <source>Holiday groups</source>
        <translation>节假日组</translation>
    </message>
    <message>
        <source>Add Group…</source>
        <translation>添加组…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>重命名…</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Holidays of the group</source>
        <translation>组内的节假日</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Dates</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Repeats</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>A holiday on 29 February that repeats every year falls on 28 February in the years without 29 February.</source>
        <translation>每年重复的 2 月 29 日节假日，在没有 2 月 29 日的年份为 2 月 28 日。</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>添加…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>编辑…</translation>
    </message>
    <message>
        <source>Import iCalendar…</source>
        <translation>导入 iCalendar…</translation>
    </message>
</context>
<context>
    <name>Tamsic::HolidayCalendarDialog</name>
    <message>
        <source>The holiday calendar could not be read from the store.</source>
        <translation>无法从存储中读取节假日日历。</translation>
    </message>
    <message>
        <source>A site has at most %1 holiday groups.</source>
        <translation>一个站点最多有 %1 个节假日组。</translation>
    </message>
    <message>
        <source>Give the group a name.</source>
        <translation>请为组命名。</translation>
    </message>
    <message>
        <source>There is a group called %1 already.</source>
        <translation>已存在名为 %1 的组。</translation>
    </message>
    <message>
        <source>The holiday %1 cannot be kept: its dates break the calendar&apos;s rules.</source>
        <translation>无法保留节假日 %1：其日期不符合日历规则。</translation>
    </message>
    <message>
        <source>%1 cannot be read. Nothing was imported.</source>
        <translation>无法读取 %1。未导入任何内容。</translation>
    </message>
    <message>
        <source>%1 is not a calendar that can be imported: %2. Nothing was imported.</source>
        <translation>%1 不是可导入的日历：%2。未导入任何内容。</translation>
    </message>
    <message>
        <source>Someone else changed the holiday calendar since this window read it. Nothing was saved; the calendar is shown as it is stored now.</source>
        <translation>在本窗口读取之后，其他人修改了节假日日历。未保存任何内容；现在显示的是当前已保存的日历。</translation>
    </message>
    <message>
        <source>The holiday calendar could not be saved (%1). Your changes are kept: press Save to try again.</source>
        <translation>节假日日历保存失败（%1）。您的修改已保留，请再次点击“保存”重试。</translation>
    </message>
    <message>
        <source>Close without saving the changes to the holidays?</source>
        <translation>不保存对节假日的修改就关闭吗？</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>%1 of %2 groups</source>
        <translation>%1 / %2 个组</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>添加组</translation>
    </message>
    <message>
        <source>Name of the holiday group:</source>
        <translation>节假日组名称：</translation>
    </message>
    <message>
        <source>Rename Group</source>
        <translation>重命名组</translation>
    </message>
    <message>
        <source>Add Holiday</source>
        <translation>添加节假日</translation>
    </message>
    <message>
        <source>Edit Holiday</source>
        <translation>编辑节假日</translation>
    </message>
    <message>
        <source>Import Holidays</source>
        <translation>导入节假日</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics)</source>
        <translation>iCalendar 文件 (*.ics)</translation>
    </message>
    <message numerus="yes">
        <source>%n scheme(s) have a plan for %1: on its dates they will follow their weekdays again. Delete the group?</source>
        <translation>
            <numerusform>%n 个方案为 %1 设置了计划：删除后在其日期将重新按星期执行。确定删除该组吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Every year from %1</source>
        <translation>自 %1 年起每年</translation>
    </message>
</context>
<context>
    <name>PgSchemeStore</name>
    <message>
        <source>the shared scheme store cannot be reached (%1)</source>
        <translation>无法连接共享方案库（%1）</translation>
    </message>
    <message>
        <source>the connection to the shared scheme store was lost (%1)</source>
        <translation>与共享方案库的连接已断开（%1）</translation>
    </message>
    <message>
        <source>another workstation is saving; try again in a moment</source>
        <translation>另一个工作站正在保存，请稍后重试</translation>
    </message>
    <message>
        <source>the shared scheme store refused a statement (%1)</source>
        <translation>共享方案库拒绝了一条语句（%1）</translation>
    </message>
    <message>
        <source>the shared scheme store refused what was to be saved</source>
        <translation>共享方案存储拒绝了要保存的内容</translation>
    </message>
</context>
<context>
    <name>SchemeHistoryDialog</name>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>Door or controller:</source>
        <translation>门或控制器：</translation>
    </message>
    <message>
        <source>Event:</source>
        <translation>事件：</translation>
    </message>
    <message>
        <source>Operator:</source>
        <translation>操作员：</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从：</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到：</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Door or controller</source>
        <translation>门或控制器</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>What changed</source>
        <translation>修改内容</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Audit Trail</source>
        <translation>审计记录</translation>
    </message>
    <message>
        <source>History of %1</source>
        <translation>%1 的历史记录</translation>
    </message>
    <message>
        <source>All doors and controllers</source>
        <translation>全部门和控制器</translation>
    </message>
    <message>
        <source>All events</source>
        <translation>全部事件</translation>
    </message>
    <message>
        <source>Any operator</source>
        <translation>任意操作员</translation>
    </message>
    <message>
        <source>The audit trail could not be read from the scheme store.</source>
        <translation>无法从方案库读取审计记录。</translation>
    </message>
    <message>
        <source>Before: %1
After: %2</source>
        <translation>修改前：%1
修改后：%2</translation>
    </message>
    <message>
        <source>The newest %1 changes are shown: narrow the filters to see older ones.</source>
        <translation>仅显示最新的 %1 条修改：缩小筛选范围可查看更早的修改。</translation>
    </message>
    <message>
        <source>The CSV file could not be written (%1).</source>
        <translation>无法写入 CSV 文件（%1）。</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV 文件 (*.csv)</translation>
    </message>
    <message numerus="yes">
        <source>%n change(s)</source>
        <translation>
            <numerusform>%n 条修改</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n change(s) exported to %1.</source>
        <translation>
            <numerusform>已将 %n 条修改导出到 %1。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SchemeDiff</name>
    <message>
        <source>%1 periods reordered</source>
        <translation>%1 时段顺序调整</translation>
    </message>
    <message>
        <source>%1 %2 added</source>
        <translation>%1 新增 %2</translation>
    </message>
    <message>
        <source>%1 %2 removed</source>
        <translation>%1 删除 %2</translation>
    </message>
    <message>
        <source>%1 %2 instead of %3</source>
        <translation>%1 改为 %2（原为 %3）</translation>
    </message>
    <message>
        <source>alarm output %1 removed</source>
        <translation>删除报警输出 %1</translation>
    </message>
    <message>
        <source>alarm output %1 added</source>
        <translation>新增报警输出 %1</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>opens automatically</source>
        <translation>自动打开</translation>
    </message>
    <message>
        <source>opened by hand</source>
        <translation>手动打开</translation>
    </message>
    <message>
        <source>alarm output %1: %2</source>
        <translation>报警输出 %1：%2</translation>
    </message>
    <message>
        <source>no change</source>
        <translation>无修改</translation>
    </message>
    <message>
        <source>added: %1</source>
        <translation>新增：%1</translation>
    </message>
    <message>
        <source>removed (was: %1)</source>
        <translation>已删除（原为：%1）</translation>
    </message>
    <message>
        <source>armed</source>
        <translation>布防</translation>
    </message>
    <message>
        <source>disarmed</source>
        <translation>撤防</translation>
    </message>
    <message>
        <source>door links changed</source>
        <translation>门联动已修改</translation>
    </message>
    <message>
        <source>video wall linkage changed</source>
        <translation>电视墙联动已修改</translation>
    </message>
    <message>
        <source>alarm outputs reordered</source>
        <translation>报警输出顺序调整</translation>
    </message>
    <message>
        <source>sound on</source>
        <translation>声音开</translation>
    </message>
    <message>
        <source>sound off</source>
        <translation>声音关</translation>
    </message>
    <message>
        <source>mail on</source>
        <translation>邮件开</translation>
    </message>
    <message>
        <source>mail off</source>
        <translation>邮件关</translation>
    </message>
    <message>
        <source>map blinking on</source>
        <translation>地图闪烁开</translation>
    </message>
    <message>
        <source>map blinking off</source>
        <translation>地图闪烁关</translation>
    </message>
</context>
<context>
    <name>AuditTable</name>
    <message>
        <source>no scheme</source>
        <translation>无方案</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>时间 (UTC)</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Workstation</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Door or controller</source>
        <translation>门或控制器</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>修改前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>修改后</translation>
    </message>
    <message>
        <source>Event source id</source>
        <translation>事件源 ID</translation>
    </message>
    <message>
        <source>Event type</source>
        <translation>事件类型</translation>
    </message>
    <message>
        <source>Made by</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Revision</source>
        <translation>版本</translation>
    </message>
</context>
</TS>
