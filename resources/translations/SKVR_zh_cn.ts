<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>SKVRComponent::GroupTreeCtrl</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Nothing matches &quot;%1&quot;.</source>
        <translation>没有与“%1”匹配的项。</translation>
    </message>
</context>
<context>
    <name>SKVRModel::GroupTreeModel</name>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
</context>
<context>
    <name>SiteDeviceManager</name>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>larger than %1 MiB</source>
        <translation>大于 %1 MiB</translation>
    </message>
    <message>
        <source>more than %1 values</source>
        <translation>超过 %1 个值</translation>
    </message>
    <message numerus="yes">
        <source> (and %n more)</source>
        <translation>
            <numerusform>（另有 %n 项）</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SiteParser</name>
    <message>
        <source>the id is missing</source>
        <translation>缺少 id</translation>
    </message>
    <message>
        <source>the id %1 is not a positive whole number</source>
        <translation>id %1 不是正整数</translation>
    </message>
    <message>
        <source>&quot;name&quot; is %1, not text</source>
        <translation>“name”为 %1，不是文本</translation>
    </message>
    <message>
        <source>&quot;name&quot; has %1 characters, more than %2</source>
        <translation>“name”有 %1 个字符，超过 %2 个</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2, not a whole number</source>
        <translation>“%1”为 %2，不是整数</translation>
    </message>
    <message>
        <source>&quot;available&quot; is %1, not true or false</source>
        <translation>“available”为 %1，不是 true 或 false</translation>
    </message>
    <message>
        <source>&quot;channels&quot; is %1, not a list</source>
        <translation>“channels”为 %1，不是列表</translation>
    </message>
    <message>
        <source>device %1</source>
        <translation>设备 %1</translation>
    </message>
    <message>
        <source>device %1 (%2)</source>
        <translation>设备 %1（%2）</translation>
    </message>
    <message>
        <source>channel %1</source>
        <translation>通道 %1</translation>
    </message>
    <message>
        <source>channel %1 (%2)</source>
        <translation>通道 %1（%2）</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%2 的%1</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>不是对象</translation>
    </message>
    <message>
        <source>the id %1 is used twice</source>
        <translation>id %1 重复使用</translation>
    </message>
    <message>
        <source>%1 at offset %2</source>
        <translation>%1（位于偏移 %2）</translation>
    </message>
    <message>
        <source>no &quot;devices&quot; list</source>
        <translation>没有“devices”列表</translation>
    </message>
</context>
</TS>
