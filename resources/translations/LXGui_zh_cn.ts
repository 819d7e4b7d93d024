<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LXCustomDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LXErrorText</name>
    <message>
        <source>The disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>The disk quota is used up.</source>
        <translation>磁盘配额已用完。</translation>
    </message>
    <message>
        <source>The disk is read-only.</source>
        <translation>磁盘为只读。</translation>
    </message>
    <message>
        <source>Permission denied: the file is read-only or belongs to another user.</source>
        <translation>权限不足：该文件为只读，或属于其他用户。</translation>
    </message>
    <message>
        <source>The file or its folder does not exist.</source>
        <translation>该文件或其所在文件夹不存在。</translation>
    </message>
    <message>
        <source>A part of the path is not a folder.</source>
        <translation>路径中的某一部分不是文件夹。</translation>
    </message>
    <message>
        <source>The path is a folder, not a file.</source>
        <translation>该路径是文件夹，不是文件。</translation>
    </message>
    <message>
        <source>The disk reported an input/output error.</source>
        <translation>磁盘报告了输入/输出错误。</translation>
    </message>
    <message>
        <source>Too many files are open.</source>
        <translation>打开的文件过多。</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>文件名过长。</translation>
    </message>
    <message>
        <source>The file is in use by another program.</source>
        <translation>该文件正被其他程序使用。</translation>
    </message>
    <message>
        <source>The file already exists.</source>
        <translation>该文件已存在。</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>内存不足。</translation>
    </message>
    <message>
        <source>The file is too large.</source>
        <translation>文件过大。</translation>
    </message>
    <message>
        <source>The system reported error %1.</source>
        <translation>系统报告了错误 %1。</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>无法读取该文件。</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>无法写入该文件。</translation>
    </message>
    <message>
        <source>The disk is full or the system is out of resources.</source>
        <translation>磁盘已满，或系统资源不足。</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>无法打开该文件。</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>操作已取消。</translation>
    </message>
    <message>
        <source>The operation timed out.</source>
        <translation>操作超时。</translation>
    </message>
    <message>
        <source>The file could not be removed.</source>
        <translation>无法删除该文件。</translation>
    </message>
    <message>
        <source>The file could not be renamed.</source>
        <translation>无法重命名该文件。</translation>
    </message>
    <message>
        <source>The file could not be read at the right place.</source>
        <translation>无法在正确的位置读取该文件。</translation>
    </message>
    <message>
        <source>The file could not be resized.</source>
        <translation>无法调整该文件的大小。</translation>
    </message>
    <message>
        <source>The file&apos;s permissions could not be changed.</source>
        <translation>无法更改该文件的权限。</translation>
    </message>
    <message>
        <source>The file could not be copied.</source>
        <translation>无法复制该文件。</translation>
    </message>
    <message>
        <source>The file could not be used (error %1).</source>
        <translation>无法使用该文件（错误 %1）。</translation>
    </message>
    <message>
        <source>The store file was moved or deleted while it was open.</source>
        <translation>存储文件在打开期间被移动或删除。</translation>
    </message>
    <message>
        <source>The store file is read-only.</source>
        <translation>存储文件为只读。</translation>
    </message>
    <message>
        <source>Another program is using the store; try again in a moment.</source>
        <translation>其他程序正在使用存储，请稍后再试。</translation>
    </message>
    <message>
        <source>The store file is damaged.</source>
        <translation>存储文件已损坏。</translation>
    </message>
    <message>
        <source>The store file could not be opened: its folder is missing or not writable.</source>
        <translation>无法打开存储文件：其所在文件夹不存在或不可写。</translation>
    </message>
    <message>
        <source>The disk reported an error while the store was read or written.</source>
        <translation>读写存储时磁盘报告了错误。</translation>
    </message>
    <message>
        <source>Permission denied: the store may not be changed.</source>
        <translation>权限不足：不允许更改存储。</translation>
    </message>
    <message>
        <source>A scheme is too large for the store.</source>
        <translation>方案过大，无法存入存储。</translation>
    </message>
    <message>
        <source>The store refused the change, as it breaks one of its rules.</source>
        <translation>存储拒绝了此更改，因为它违反了存储的规则。</translation>
    </message>
    <message>
        <source>The store&apos;s tables changed while they were used; try again.</source>
        <translation>存储的表在使用期间发生了变化，请重试。</translation>
    </message>
    <message>
        <source>The store reported error %1.</source>
        <translation>存储报告了错误 %1。</translation>
    </message>
</context>
<context>
    <name>LXMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>LXMessageNotify</name>
    <message>
        <source>Dismiss</source>
        <translation>关闭此通知</translation>
    </message>
</context>
<context>
    <name>LXTimeEdit</name>
    <message>
        <source>Type a time from %1 to %2, for example %3.</source>
        <translation>请输入 %1 到 %2 之间的时间，例如 %3。</translation>
    </message>
</context>
</TS>
