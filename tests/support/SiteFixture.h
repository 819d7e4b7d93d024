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
