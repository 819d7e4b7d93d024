#pragma once

#include <QFile>
#include <QString>

// A small site: two door controllers (one offline) and an alarm panel.
inline QByteArray FixtureSite(bool withWarehouse = true)
{
    QByteArray json = R"({"devices": [
  {"id": 11, "name": "Lobby Controller", "type": 12, "channels": [
    {"id": 1101, "name": "Main Entrance", "index": 0, "kind": 6},
    {"id": 1102, "name": "Side Door", "index": 1, "kind": 6, "available": false},
    {"id": 1103, "name": "Lobby Input", "index": 0, "kind": 3},
    {"id": 1104, "name": "Lobby Siren", "index": 0, "kind": 4}]},)";
    if (withWarehouse) {
        json += R"(
  {"id": 12, "name": "Warehouse Controller", "type": 12, "available": false, "channels": [
    {"id": 1201, "name": "Loading Dock", "index": 0, "kind": 6},
    {"id": 1202, "name": "Dock Input", "index": 0, "kind": 3}]},)";
    }
    json += R"(
  {"id": "9007199254740993", "name": "Perimeter Panel", "type": 7, "channels": [
    {"id": 3101, "name": "Fence North", "index": 0, "kind": 3},
    {"id": 3102, "name": "Strobe", "index": 0, "kind": 4}]}
]})";
    return json;
}

inline bool WriteSite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The site the page's editors are tried on: three door controllers, the third
// offline, each with doors, alarm inputs and alarm outputs; an alarm panel; and a
// decoder, whose relay output the alarm-output editor must not offer. The Lobby
// Input's channel id equals the Warehouse Controller's device id: device ids and
// channel ids are unique each among their own kind only.
inline QByteArray EditorSite()
{
    return R"({"devices": [
  {"id": 11, "name": "Lobby Controller", "type": 12, "channels": [
    {"id": 1101, "name": "Main Entrance", "index": 0, "kind": 6},
    {"id": 1102, "name": "Side Door", "index": 1, "kind": 6},
    {"id": 12, "name": "Lobby Input", "index": 0, "kind": 3},
    {"id": 1104, "name": "Lobby Siren", "index": 0, "kind": 4},
    {"id": 1105, "name": "Lobby Strobe", "index": 1, "kind": 4},
    {"id": 1106, "name": "Lobby Reader", "index": 0, "kind": 5}]},
  {"id": 12, "name": "Warehouse Controller", "type": 12, "channels": [
    {"id": 1201, "name": "Loading Dock", "index": 0, "kind": 6},
    {"id": 1202, "name": "Dock Input", "index": 0, "kind": 3},
    {"id": 1203, "name": "Dock Siren", "index": 0, "kind": 4}]},
  {"id": 13, "name": "Annex Controller", "type": 12, "available": false, "channels": [
    {"id": 1301, "name": "Annex Door", "index": 0, "kind": 6},
    {"id": 1302, "name": "Annex Input", "index": 0, "kind": 3},
    {"id": 1303, "name": "Annex Siren", "index": 0, "kind": 4}]},
  {"id": 21, "name": "Perimeter Panel", "type": 7, "channels": [
    {"id": 2101, "name": "Fence North", "index": 0, "kind": 3},
    {"id": 2102, "name": "Perimeter Strobe", "index": 0, "kind": 4}]},
  {"id": 31, "name": "Wall Decoder", "type": 16, "channels": [
    {"id": 3101, "name": "Decoder Relay", "index": 0, "kind": 4}]}
]})";
}
