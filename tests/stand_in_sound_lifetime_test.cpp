// How long the stand-in DirectSound keeps its objects: a released device or
// buffer stays, so that a late call on it is logged as dead, while live objects
// stay whatever happens around them; over a long run of creations and releases
// only the latest released ones are kept, so that memory does not grow.
#include <gtest/gtest.h>

#include "platform/stand_in.h"

namespace {

struct Sound {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 4096, 0, &format, {}};
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    uint32_t buffer_serial = 0;

    Sound() {
        EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        buffer_serial = stand_in_sound_calls()[stand_in_sound_call_count() - 1].object;
    }
    void release() {
        buffer->Release();
        device->Release();
    }
};

// The last call logged: its result and whether it reached a released object.
const STAND_IN_SOUND_CALL& last_call() { return stand_in_sound_calls()[stand_in_sound_call_count() - 1]; }

TEST(StandInSoundLifetime, ReleasedObjectsAnswerAsDeadAndLiveOnesOutlastAnyNumberOfOthers) {
    stand_in_reset();
    Sound kept;  // held by its "module" for the whole run
    Sound first;
    first.release();
    EXPECT_EQ(first.buffer->Play(0, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_TRUE(last_call().dead);

    // Many installs and removals after them.
    constexpr int kCycles = 5000;
    Sound latest;
    latest.release();
    for (int i = 0; i < kCycles; ++i) {
        latest = Sound();
        latest.release();
        if (i % 256 == 0) stand_in_reset();  // as a long-running host does with its log
    }

    // The oldest released ones are gone, the latest still answer as dead.
    EXPECT_FALSE(stand_in_buffer_info(first.buffer_serial, nullptr));
    STAND_IN_BUFFER_INFO info{};
    ASSERT_TRUE(stand_in_buffer_info(latest.buffer_serial, &info));
    EXPECT_EQ(info.references, 0u);
    EXPECT_EQ(latest.buffer->Play(0, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_TRUE(last_call().dead);
    latest.device->SetCooperativeLevel(stand_in_add_window("FS98MAIN"), DSSCL_NORMAL);
    EXPECT_TRUE(last_call().dead);

    // The object held all along is untouched: its device and buffer still work.
    ASSERT_TRUE(stand_in_buffer_info(kept.buffer_serial, &info));
    EXPECT_EQ(info.references, 1u);
    EXPECT_EQ(kept.buffer->Play(0, 0, 0), DS_OK);
    EXPECT_FALSE(last_call().dead);
    IDirectSoundBuffer* another = nullptr;
    EXPECT_EQ(kept.device->CreateSoundBuffer(&kept.desc, &another, nullptr), DS_OK);
    EXPECT_EQ(stand_in_counts().devices, 1u);
    EXPECT_EQ(stand_in_counts().buffers, 2u);

    another->Release();
    kept.release();
    EXPECT_EQ(stand_in_counts().devices, 0u);
    EXPECT_EQ(stand_in_counts().buffers, 0u);
    stand_in_reset();
    stand_in_clear_windows();
}

// What a leak check after removing every gauge sees: an object nobody released
// is counted as leaked; one whose Release was made to fail stays alive, as it
// would, but is told apart.
TEST(StandInSoundLifetime, ObjectsKeptByAFailedReleaseAreToldApartFromLeakedOnes) {
    stand_in_reset();
    const STAND_IN_COUNTS before = stand_in_counts();
    Sound leaked;          // never released
    Sound held_back;       // both Release calls fail
    stand_in_fail(STAND_IN_BUFFER_RELEASE, 0, 1, DSERR_OUTOFMEMORY);
    stand_in_fail(STAND_IN_SOUND_RELEASE, 0, 1, DSERR_OUTOFMEMORY);
    held_back.release();
    Sound released;        // released as it should be
    released.release();

    STAND_IN_COUNTS c = stand_in_counts();
    EXPECT_EQ(c.devices - before.devices, 2u);
    EXPECT_EQ(c.buffers - before.buffers, 2u);
    EXPECT_EQ(c.devices_not_withheld - before.devices_not_withheld, 1u);
    EXPECT_EQ(c.buffers_not_withheld - before.buffers_not_withheld, 1u);

    leaked.release();
    held_back.release();  // a second try succeeds
    c = stand_in_counts();
    EXPECT_EQ(c.devices, before.devices);
    EXPECT_EQ(c.buffers, before.buffers);
    EXPECT_EQ(c.devices_not_withheld, before.devices_not_withheld);
    stand_in_reset();
}

}  // namespace
