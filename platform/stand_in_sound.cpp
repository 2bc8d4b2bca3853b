// Stand-in for DirectSound: devices and buffers with reference counts, a log of
// every call the module makes, and failures on demand. Released objects are
// kept, so that a call on one is logged as dead instead of touching freed
// memory; past kKeptDead of a kind the oldest released ones are let go, so that
// a host installing and removing gauges for hours does not grow.
#include <string.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/stand_in_internal.h"

namespace {

struct Device;
struct Buffer;

// log_call returns a reference into this vector and push_back can move its entries. So each call
// must finish with its entry before another call is logged. Only stand_in_reset clears the log.
std::vector<STAND_IN_SOUND_CALL> calls;
// These own every device and buffer created, alive or released. The module holds only raw
// pointers, which stay valid after release to zero until let_go_of_oldest_dead drops the object.
std::vector<std::unique_ptr<Device>> devices;
std::vector<std::unique_ptr<Buffer>> buffers;
// Devices and buffers share one counter, so a serial names exactly one object of either kind. A
// first device and its first buffer get 1 and 2.
uint32_t next_serial = 1;

STAND_IN_SOUND_CALL& log_call(STAND_IN_CALL call, uint32_t object, uint32_t device, bool dead,
                              uintptr_t a0 = 0, uintptr_t a1 = 0, uintptr_t a2 = 0) {
    // result starts at 0 and is set by finish. The Release calls never call finish; they record
    // the count left in args[0] instead.
    calls.push_back(STAND_IN_SOUND_CALL{call, object, device, 0, dead, {a0, a1, a2}});
    return calls.back();
}

HRESULT finish(STAND_IN_SOUND_CALL& entry, HRESULT result) {
    entry.result = result;
    return result;
}

// Only PCM whose fields agree passes. For 2 channels of 16 bits at 22050 Hz, nBlockAlign must be 4
// and nAvgBytesPerSec must be 88200.
bool valid_pcm(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels < 1 || f.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

struct Device final : IDirectSound {
    uint32_t serial = next_serial++;
    ULONG references = 1;
    uint32_t withheld = 0;  // Release calls made to fail
    HWND window = nullptr;
    DWORD level = 0;

    bool dead() const { return references == 0; }

    HRESULT WINAPI QueryInterface(REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    // AddRef on a dead device does not revive it and returns 0.
    ULONG WINAPI AddRef() override { return dead() ? 0 : ++references; }
    // A Release made to fail leaves the count unchanged and raises withheld. stand_in_counts then
    // treats the device as held on purpose rather than leaked. A Release past zero is logged as
    // dead and returns 0.
    ULONG WINAPI Release() override {
        STAND_IN_SOUND_CALL& e = log_call(STAND_IN_SOUND_RELEASE, serial, serial, dead());
        HRESULT result = 0;
        const bool failed = stand_in::failing(STAND_IN_SOUND_RELEASE, &result);
        if (failed) ++withheld;
        if (failed || dead()) {
            e.args[0] = references;
            return references;
        }
        e.args[0] = --references;
        return references;
    }
    HRESULT WINAPI CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                     IUnknown* outer) override;
    HRESULT WINAPI GetCaps(DSCAPS*) override { return E_NOTIMPL; }
    HRESULT WINAPI DuplicateSoundBuffer(IDirectSoundBuffer*, IDirectSoundBuffer** duplicate) override {
        if (duplicate != nullptr) *duplicate = nullptr;
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetCooperativeLevel(HWND w, DWORD l) override {
        STAND_IN_SOUND_CALL& e = log_call(STAND_IN_SOUND_COOPERATIVE_LEVEL, serial, serial, dead(),
                                          reinterpret_cast<uintptr_t>(w), l);
        HRESULT result = 0;
        if (stand_in::failing(STAND_IN_SOUND_COOPERATIVE_LEVEL, &result)) return finish(e, result);
        // DirectSound wants a real top-level window.
        if (!stand_in::window_exists(w) || l < DSSCL_NORMAL || l > DSSCL_WRITEPRIMARY)
            return finish(e, DSERR_INVALIDPARAM);
        window = w;
        level = l;
        return finish(e, DS_OK);
    }
    HRESULT WINAPI Compact() override { return DS_OK; }
    HRESULT WINAPI GetSpeakerConfig(DWORD* config) override {
        if (config != nullptr) *config = 0;
        return DS_OK;
    }
    HRESULT WINAPI SetSpeakerConfig(DWORD) override { return DS_OK; }
    HRESULT WINAPI Initialize(LPCGUID) override { return DSERR_INVALIDCALL; }
};

// A buffer counts as dead once its own count or its owner's count reaches zero. Releasing a device
// to zero therefore kills every buffer it made.
struct Buffer final : IDirectSoundBuffer {
    uint32_t serial = next_serial++;
    Device* owner = nullptr;
    ULONG references = 1;
    uint32_t withheld = 0;  // Release calls made to fail
    DSBUFFERDESC description{};
    WAVEFORMATEX format{};
    std::vector<uint8_t> bytes;
    DWORD position = 0;
    uint32_t plays = 0;
    bool locked = false;
    // These record what the last successful Lock handed out, and Unlock checks what it is given
    // back against them.
    void* locked_region1 = nullptr;
    DWORD locked_bytes1 = 0;
    DWORD locked_bytes2 = 0;
    bool playing = false;

    bool dead() const { return references == 0 || owner->dead(); }
    STAND_IN_SOUND_CALL& log(STAND_IN_CALL call, uintptr_t a0 = 0, uintptr_t a1 = 0,
                             uintptr_t a2 = 0) {
        return log_call(call, serial, owner->serial, dead(), a0, a1, a2);
    }

    HRESULT WINAPI QueryInterface(REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    // Unlike dead(), AddRef looks only at the buffer's own count. A buffer whose device was
    // released can still gain references.
    ULONG WINAPI AddRef() override { return references == 0 ? 0 : ++references; }
    ULONG WINAPI Release() override {
        STAND_IN_SOUND_CALL& e = log(STAND_IN_BUFFER_RELEASE);
        HRESULT result = 0;
        const bool failed = stand_in::failing(STAND_IN_BUFFER_RELEASE, &result);
        if (failed) ++withheld;
        if (failed || references == 0) {
            e.args[0] = references;
            return references;
        }
        e.args[0] = --references;
        // The last reference also ends any pending lock.
        if (references == 0) locked = false;
        return references;
    }
    HRESULT WINAPI GetCaps(DSBCAPS*) override { return E_NOTIMPL; }
    // Both positions are the stored one. Only SetCurrentPosition changes it; playing never
    // advances it.
    HRESULT WINAPI GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play != nullptr) *play = position;
        if (write != nullptr) *write = position;
        return DS_OK;
    }
    HRESULT WINAPI GetFormat(WAVEFORMATEX* f, DWORD size, DWORD* written) override {
        // At most sizeof format bytes are copied. A smaller size gets a cut-off prefix, and
        // written reports the bytes copied.
        DWORD n = size < sizeof format ? size : static_cast<DWORD>(sizeof format);
        if (f != nullptr) memcpy(f, &format, n);
        if (written != nullptr) *written = n;
        return DS_OK;
    }
    HRESULT WINAPI GetVolume(LONG* volume) override {
        if (volume != nullptr) *volume = 0;
        return DS_OK;
    }
    HRESULT WINAPI GetPan(LONG* pan) override {
        if (pan != nullptr) *pan = 0;
        return DS_OK;
    }
    HRESULT WINAPI GetFrequency(DWORD* frequency) override {
        if (frequency != nullptr) *frequency = format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT WINAPI GetStatus(DWORD* status) override {
        if (status != nullptr) *status = playing ? DSBSTATUS_PLAYING : 0;
        return DS_OK;
    }
    HRESULT WINAPI Initialize(IDirectSound*, const DSBUFFERDESC*) override { return DSERR_INVALIDCALL; }
    // DSBLOCK_ENTIREBUFFER replaces count with the whole size, and only one lock may be pending at
    // a time. A lock that runs past the end wraps: in a 100-byte buffer, offset 80 with count 50
    // gives 20 bytes at offset 80 and 30 from the start.
    HRESULT WINAPI Lock(DWORD offset, DWORD count, void** region1, DWORD* bytes1, void** region2,
                        DWORD* bytes2, DWORD flags) override {
        STAND_IN_SOUND_CALL& e = log(STAND_IN_BUFFER_LOCK, offset, count, flags);
        HRESULT result = 0;
        if (stand_in::failing(STAND_IN_BUFFER_LOCK, &result)) return finish(e, result);
        const DWORD size = static_cast<DWORD>(bytes.size());
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) count = size;
        if (dead() || locked || region1 == nullptr || bytes1 == nullptr || offset >= size ||
            count == 0 || count > size)
            return finish(e, DSERR_INVALIDPARAM);
        DWORD first = count <= size - offset ? count : size - offset;
        *region1 = bytes.data() + offset;
        *bytes1 = first;
        // region2 is null when nothing wraps. Even when the caller passes no region2, the wrapped
        // bytes still go into locked_bytes2.
        if (region2 != nullptr) *region2 = first < count ? bytes.data() : nullptr;
        if (bytes2 != nullptr) *bytes2 = count - first;
        locked = true;
        locked_region1 = *region1;
        locked_bytes1 = first;
        locked_bytes2 = count - first;
        return finish(e, DS_OK);
    }
    // Every successful Play counts, even on a buffer that is already playing. reserved and
    // priority must be 0; flags are only logged.
    HRESULT WINAPI Play(DWORD reserved, DWORD priority, DWORD flags) override {
        STAND_IN_SOUND_CALL& e = log(STAND_IN_BUFFER_PLAY, reserved, priority, flags);
        HRESULT result = 0;
        if (stand_in::failing(STAND_IN_BUFFER_PLAY, &result)) return finish(e, result);
        if (dead() || reserved != 0 || priority != 0) return finish(e, DSERR_INVALIDPARAM);
        ++plays;
        playing = true;
        return finish(e, DS_OK);
    }
    HRESULT WINAPI SetCurrentPosition(DWORD p) override {
        STAND_IN_SOUND_CALL& e = log(STAND_IN_BUFFER_SET_POSITION, p);
        HRESULT result = 0;
        if (stand_in::failing(STAND_IN_BUFFER_SET_POSITION, &result)) return finish(e, result);
        // The position must lie inside the buffer. For 100 bytes, 99 is accepted and 100 is
        // refused.
        if (dead() || p >= bytes.size()) return finish(e, DSERR_INVALIDPARAM);
        position = p;
        return finish(e, DS_OK);
    }
    HRESULT WINAPI SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    HRESULT WINAPI SetVolume(LONG) override { return DS_OK; }
    HRESULT WINAPI SetPan(LONG) override { return DS_OK; }
    HRESULT WINAPI SetFrequency(DWORD) override { return DS_OK; }
    // Stop is not logged and never fails. It only clears the status that GetStatus reports.
    HRESULT WINAPI Stop() override {
        playing = false;
        return DS_OK;
    }
    HRESULT WINAPI Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) override {
        STAND_IN_SOUND_CALL& e = log(STAND_IN_BUFFER_UNLOCK, bytes1, bytes2);
        HRESULT result = 0;
        if (stand_in::failing(STAND_IN_BUFFER_UNLOCK, &result)) return finish(e, result);
        // Fewer bytes than were locked may be given back. When any second-region bytes are
        // returned, the second region must be the buffer start. The lock ends only on success.
        if (dead() || !locked || region1 != locked_region1 || bytes1 > locked_bytes1 ||
            bytes2 > locked_bytes2 || (bytes2 != 0 && region2 != bytes.data()))
            return finish(e, DSERR_INVALIDPARAM);
        locked = false;
        return finish(e, DS_OK);
    }
    HRESULT WINAPI Restore() override { return DS_OK; }
};

// This is the count of released objects kept per kind. At 1024, a list is pruned only past 2048
// objects, down to at most 1024 dead ones besides the live ones, plus any devices still named by a
// kept buffer.
constexpr size_t kKeptDead = 1024;

// Lets go of the oldest released objects beyond the kKeptDead latest of each
// kind; a device only once no kept buffer names it. Runs when a list has
// grown to twice that, so that its cost is spread over the creations.
void let_go_of_oldest_dead() {
    // New objects are pushed at the back, so walking from the front drops the oldest released
    // objects first.
    auto drop_oldest = [](auto& list, auto released, auto droppable) {
        size_t dead = size_t(std::count_if(list.begin(), list.end(), released));
        if (dead <= kKeptDead) return;
        size_t drop = dead - kKeptDead;
        std::erase_if(list, [&](const auto& object) {
            if (drop == 0 || !released(object) || !droppable(object)) return false;
            --drop;
            return true;
        });
    };
    auto dead = [](const auto& object) { return object->dead(); };
    if (buffers.size() > 2 * kKeptDead) drop_oldest(buffers, dead, [](const auto&) { return true; });
    if (devices.size() > 2 * kKeptDead) {
        std::set<const Device*> named;
        // Every kept buffer names its owner, alive or dead. Pruning buffers first lets devices
        // whose buffers were just dropped go in the same pass.
        for (const auto& b : buffers) named.insert(b->owner);
        drop_oldest(devices, dead, [&](const auto& d) { return named.count(d.get()) == 0; });
    }
}

HRESULT WINAPI Device::CreateSoundBuffer(const DSBUFFERDESC* d, IDirectSoundBuffer** out,
                                         IUnknown* outer) {
    // The logged object stays 0 unless a buffer is made. *out is cleared before any check, so a
    // refused call never leaves an old pointer there.
    STAND_IN_SOUND_CALL& e = log_call(STAND_IN_SOUND_CREATE_BUFFER, 0, serial, dead());
    if (out != nullptr) *out = nullptr;
    HRESULT result = 0;
    if (stand_in::failing(STAND_IN_SOUND_CREATE_BUFFER, &result)) return finish(e, result);
    if (dead() || out == nullptr || d == nullptr) return finish(e, DSERR_INVALIDPARAM);
    if (outer != nullptr) return finish(e, DSERR_NOAGGREGATION);
    // The record must be this platform's own DSBUFFERDESC, as DirectSound checks.
    if (d->dwSize != sizeof(DSBUFFERDESC) || d->lpwfxFormat == nullptr)
        return finish(e, DSERR_INVALIDPARAM);
    if (d->dwBufferBytes < DSBSIZE_MIN || d->dwBufferBytes > DSBSIZE_MAX)
        return finish(e, DSERR_INVALIDPARAM);
    if (!valid_pcm(*d->lpwfxFormat)) return finish(e, DSERR_BADFORMAT);
    auto b = std::make_unique<Buffer>();
    b->owner = this;
    // The format pointer refers to the caller's memory, so the description is kept without it and
    // the format is copied beside it. The contents start zeroed.
    b->description = *d;
    b->description.lpwfxFormat = nullptr;
    b->format = *d->lpwfxFormat;
    b->bytes.assign(d->dwBufferBytes, 0);
    e.object = b->serial;
    *out = b.get();
    buffers.push_back(std::move(b));
    // This runs after the new buffer is stored. The new buffer is alive, so it is never the one
    // dropped.
    let_go_of_oldest_dead();
    return finish(e, DS_OK);
}

}  // namespace

extern "C" {

// The entry is logged with object and device 0. It gets the new serial in both only on success.
HRESULT WINAPI DirectSoundCreate(LPCGUID device, IDirectSound** sound, IUnknown* outer) {
    STAND_IN_SOUND_CALL& e = log_call(STAND_IN_SOUND_CREATE, 0, 0, false);
    if (sound != nullptr) *sound = nullptr;
    HRESULT result = 0;
    if (stand_in::failing(STAND_IN_SOUND_CREATE, &result)) return finish(e, result);
    if (sound == nullptr) return finish(e, DSERR_INVALIDPARAM);
    if (outer != nullptr) return finish(e, DSERR_NOAGGREGATION);
    if (device != nullptr) return finish(e, DSERR_NODRIVER);  // only the default device
    auto d = std::make_unique<Device>();
    e.object = d->serial;
    e.device = d->serial;
    *sound = d.get();
    devices.push_back(std::move(d));
    let_go_of_oldest_dead();
    return finish(e, DS_OK);
}

size_t stand_in_sound_call_count(void) { return calls.size(); }
const STAND_IN_SOUND_CALL* stand_in_sound_calls(void) { return calls.data(); }

// Released buffers are found too, as long as they are still kept. bytes points into the buffer's
// own vector and is valid only while the buffer is kept.
bool stand_in_buffer_info(uint32_t serial, STAND_IN_BUFFER_INFO* info) {
    for (const auto& b : buffers) {
        if (b->serial != serial) continue;
        if (info != nullptr) {
            *info = STAND_IN_BUFFER_INFO{b->owner->serial, b->description, b->format,
                                         b->bytes.data(), b->position, b->plays, b->references};
        }
        return true;
    }
    return false;
}

// A device or buffer adds to its not_withheld count only if none of its Release calls was made to
// fail. Memory files and blocks come from stand_in::open_memory_files, live_blocks and
// bad_block_frees.
STAND_IN_COUNTS stand_in_counts(void) {
    STAND_IN_COUNTS c{};
    for (const auto& d : devices) {
        if (d->dead()) continue;
        ++c.devices;
        if (d->withheld == 0) ++c.devices_not_withheld;
    }
    // Releasing a device to zero frees its buffers with it, as DirectSound does.
    for (const auto& b : buffers) {
        if (b->dead()) continue;
        ++c.buffers;
        if (b->withheld == 0) ++c.buffers_not_withheld;
        if (b->locked) ++c.locked_buffers;
    }
    c.memory_files = stand_in::open_memory_files();
    c.memory_blocks = stand_in::live_blocks();
    c.bad_frees = stand_in::bad_block_frees();
    return c;
}

// Objects, including the kept dead ones, survive a reset, and serials keep rising across resets.
void stand_in_reset(void) {
    calls.clear();
    stand_in::reset_failures();
}

}  // extern "C"
