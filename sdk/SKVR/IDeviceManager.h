#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The host's device manager: the devices of the site and their channels.
namespace SKVRLogic {

// Device type codes.
enum DeviceType : int {
    DEVICE_TYPE_UNKNOWN = 0,
    DEVICE_TYPE_ENCODER = 1,
    DEVICE_TYPE_ALARM_HOST = 7,
    DEVICE_TYPE_ACS = 12,       // access-control device (door controller)
    DEVICE_TYPE_DECODER = 16,
};

// Channel kind codes (0 to 6).
enum ChannelKind : int {
    CHANNEL_KIND_UNKNOWN = 0,
    CHANNEL_KIND_VIDEO = 1,
    CHANNEL_KIND_AUDIO = 2,
    CHANNEL_KIND_ALARM_IN = 3,
    CHANNEL_KIND_ALARM_OUT = 4,
    CHANNEL_KIND_READER = 5,
    CHANNEL_KIND_DOOR = 6,
};

// Result codes of the lookups.
enum Result : int {
    RESULT_OK = 0,
    RESULT_UNKNOWN_ID = -1,
};

// A device record. Names (here and in ChannelInfo) are UTF-8: convert them with
// QString::fromStdString or fromUtf8, never as Latin-1 or the local code page.
struct DeviceInfo
{
    int64_t iDevUniqueId = -1;
    std::string strName;
    int iType = DEVICE_TYPE_UNKNOWN;
    bool bAvailable = false;
    std::vector<int64_t> vecChannelIds;  // in site order
};

// A channel record; iIndex numbers the channels of one kind on their device.
struct ChannelInfo
{
    int64_t iChannelId = -1;
    int64_t iDevUniqueId = -1;
    std::string strName;
    int iIndex = -1;
    int iKind = CHANNEL_KIND_UNKNOWN;
    bool bAvailable = false;
};

// Channel and device objects are reference counted: whoever receives one from
// GetDevice or GetChannel holds one reference and gives it back with Release,
// which returns the references left (the object is gone at 0). An object stays
// valid while referenced, even after its device left the site; it then answers
// IsAvailable with false.
class IChannel
{
public:
    virtual int64_t GetId() const = 0;
    virtual int GetType() const = 0;  // the channel kind
    virtual int GetIndex() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IChannel() = default;
};

class IDevice
{
public:
    virtual int64_t GetId() const = 0;
    virtual int GetType() const = 0;  // the device type
    virtual bool IsAvailable() const = 0;
    // The channel of that kind and index, with a reference for the caller; null
    // when the device has none.
    virtual IChannel* GetChannel(int iKind, int iIndex) = 0;
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    virtual ~IDevice() = default;
};

// Lookups by unique id. Results: RESULT_OK (0) with the record filled in, or
// RESULT_UNKNOWN_ID with the record untouched. GUI thread only.
class IDeviceManager
{
public:
    virtual ~IDeviceManager() = default;

    // Every device id, in site order.
    virtual std::vector<int64_t> GetDeviceIds() const = 0;
    virtual int GetDeviceInfo(int64_t iDevUniqueId, DeviceInfo& info) const = 0;
    // The device object with a reference for the caller, or null.
    virtual IDevice* GetDevice(int64_t iDevUniqueId) = 0;
    // The device's type, or -1 for an unknown id.
    virtual int GetDeviceType(int64_t iDevUniqueId) const = 0;
    // False for an unknown id.
    virtual bool IsDeviceAvailable(int64_t iDevUniqueId) const = 0;
    virtual int GetChannelInfo(int64_t iChannelId, ChannelInfo& info) const = 0;
};

}  // namespace SKVRLogic
