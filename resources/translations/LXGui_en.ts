<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>LXCustomDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LXErrorText</name>
    <message>
        <source>The disk is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk quota is used up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied: the file is read-only or belongs to another user.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file or its folder does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A part of the path is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path is a folder, not a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk reported an input/output error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many files are open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is in use by another program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system reported error %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full or the system is out of resources.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The operation timed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read at the right place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be resized.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file&apos;s permissions could not be changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be copied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be used (error %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store file was moved or deleted while it was open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store file is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program is using the store; try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store file is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store file could not be opened: its folder is missing or not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk reported an error while the store was read or written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied: the store may not be changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A scheme is too large for the store.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store refused the change, as it breaks one of its rules.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store&apos;s tables changed while they were used; try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The store reported error %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LXMessageBox</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LXMessageNotify</name>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LXTimeEdit</name>
    <message>
        <source>Type a time from %1 to %2, for example %3.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
