// The stand-in platform's failures on demand: every call a module makes can be
// made to fail, the Release calls and the freeing calls included, and a failure
// armed for one call leaves the others alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/stand_in.h"

namespace {

// Only the address of this int is used: it gives kModule a unique, stable value to act as a module
// handle, under which the resource is registered and looked up.
int g_module_tag;
void* const kModule = &g_module_tag;

// Everything a module reaches for, made afresh for each case; `arm` switches
// the failure on just before the call under test, after the setup calls.
struct World {
    std::function<void()> arm;
    // The window is registered under the class name that FindWindowA is asked for below, and it is
    // handed to SetCooperativeLevel, so each World needs its own.
    HWND window = stand_in_add_window("FS98MAIN");
    std::vector<uint8_t> riff;
    // The format is mono 16-bit PCM at 22050 Hz, so block align is 1 × 2 = 2 bytes and the byte
    // rate is 22050 × 2 = 44100.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    // The buffer is 64 bytes, exactly the span the Lock cases ask for.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 64, 0, &format, {}};

    World() {
        // The literal has embedded NULs, so its length comes from sizeof, minus one for the
        // terminating NUL the compiler adds.
        const char bytes[] = "RIFF\x0c\0\0\0WAVEdata\0\0\0\0";
        riff.assign(bytes, bytes + sizeof bytes - 1);
        // The resource is registered as type "WAVE" with id 7, the same pair that found() passes
        // to FindResourceA.
        stand_in_add_resource(kModule, "WAVE", 7, riff.data(), riff.size());
    }
    // Teardown runs at the end of every block in the test, so the next World starts without this
    // one's resource or window.
    ~World() {
        stand_in_reset();
        stand_in_clear_resources(kModule);
        stand_in_clear_windows();
    }
    HMODULE module() const { return static_cast<HMODULE>(kModule); }
    HRSRC found() { return FindResourceA(module(), MAKEINTRESOURCEA(7), "WAVE"); }
    // Zeroing first leaves every other MMIOINFO field at its default, so only the memory-file
    // fields count. FOURCC_MEM makes mmio read straight from riff, so riff must outlive the
    // returned handle.
    HMMIO open(MMIOINFO& info) {
        std::memset(&info, 0, sizeof info);
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<HPSTR>(riff.data());
        info.cchBuffer = LONG(riff.size());
        return mmioOpenA(nullptr, &info, MMIO_READ);
    }
    // The HRESULT is ignored: a failed creation shows as d still being nullptr, which the
    // SOUND_CREATE case checks.
    IDirectSound* device() {
        IDirectSound* d = nullptr;
        DirectSoundCreate(nullptr, &d, nullptr);
        return d;
    }
    // As with device(), a failed creation leaves b as nullptr.
    IDirectSoundBuffer* buffer(IDirectSound* d) {
        IDirectSoundBuffer* b = nullptr;
        d->CreateSoundBuffer(&desc, &b, nullptr);
        return b;
    }
};

// Each call as a module makes it; true when it succeeded.
struct Call {
    STAND_IN_CALL call;
    // Each lambda runs its own setup, calls w.arm() just before the call under test, and releases
    // whatever it created, whether or not that call failed.
    std::function<bool(World&)> made;
};

// Setup calls come before arm(), so an armed failure with no skip can only hit the call being
// tested.
const Call kCalls[] = {
    {STAND_IN_FIND_RESOURCE, [](World& w) { w.arm(); return w.found() != nullptr; }},
    {STAND_IN_LOAD_RESOURCE, [](World& w) { HRSRC r = w.found(); w.arm(); return LoadResource(w.module(), r) != nullptr; }},
    {STAND_IN_LOCK_RESOURCE, [](World& w) {
         HGLOBAL g = LoadResource(w.module(), w.found());
         w.arm();
         return LockResource(g) != nullptr;
     }},
    {STAND_IN_SIZEOF_RESOURCE, [](World& w) { HRSRC r = w.found(); w.arm(); return SizeofResource(w.module(), r) == w.riff.size(); }},
    {STAND_IN_GLOBAL_ALLOC, [](World& w) {
         w.arm();
         HGLOBAL b = GlobalAlloc(GPTR, 16);
         GlobalFree(b);
         return b != nullptr;
     }},
    {STAND_IN_GLOBAL_FREE, [](World& w) {
         HGLOBAL b = GlobalAlloc(GPTR, 16);
         w.arm();
         bool freed = GlobalFree(b) == nullptr;
         // GlobalFree returns nullptr on success. After a forced failure, a second, unarmed free
         // must succeed, which shows the block was not lost.
         if (!freed) EXPECT_EQ(GlobalFree(b), nullptr) << "the block is still there to free";
         return freed;
     }},
    {STAND_IN_MMIO_OPEN, [](World& w) {
         MMIOINFO info;
         w.arm();
         HMMIO h = w.open(info);
         // The handle is closed only when it was opened, so a failed open never reaches mmioClose.
         if (h != nullptr) mmioClose(h, 0);
         return h != nullptr;
     }},
    {STAND_IN_MMIO_DESCEND, [](World& w) {
         MMIOINFO info;
         HMMIO h = w.open(info);
         MMCKINFO riff{};
         riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
         w.arm();
         // MMIO_FINDRIFF with fccType set to WAVE searches for the outer RIFF chunk of that form
         // type.
         bool ok = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR;
         mmioClose(h, 0);
         return ok;
     }},
    {STAND_IN_MMIO_READ, [](World& w) {
         MMIOINFO info;
         HMMIO h = w.open(info);
         char four[4];
         w.arm();
         bool ok = mmioRead(h, four, 4) == 4;
         mmioClose(h, 0);
         return ok;
     }},
    {STAND_IN_MMIO_ASCEND, [](World& w) {
         MMIOINFO info;
         HMMIO h = w.open(info);
         MMCKINFO riff{};
         riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
         // This descent is not armed, so the handle is inside the RIFF chunk before the ascent
         // under test.
         mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
         w.arm();
         bool ok = mmioAscend(h, &riff, 0) == MMSYSERR_NOERROR;
         mmioClose(h, 0);
         return ok;
     }},
    {STAND_IN_MMIO_CLOSE, [](World& w) {
         MMIOINFO info;
         HMMIO h = w.open(info);
         w.arm();
         bool ok = mmioClose(h, 0) == MMSYSERR_NOERROR;
         // The memory-file count must drop to zero even when the close was made to fail.
         EXPECT_EQ(stand_in_counts().memory_files, 0u) << "the handle is gone either way";
         return ok;
     }},
    {STAND_IN_FIND_WINDOW, [](World& w) { w.arm(); return FindWindowA("FS98MAIN", nullptr) == w.window; }},
    {STAND_IN_MODULE_FILE_NAME, [](World& w) {
         char path[260];
         w.arm();
         return GetModuleFileNameA(nullptr, path, sizeof path) > 0;
     }},
    {STAND_IN_SOUND_CREATE, [](World& w) {
         w.arm();
         IDirectSound* d = w.device();
         if (d != nullptr) d->Release();
         return d != nullptr;
     }},
    {STAND_IN_SOUND_COOPERATIVE_LEVEL, [](World& w) {
         IDirectSound* d = w.device();
         w.arm();
         bool ok = d->SetCooperativeLevel(w.window, DSSCL_NORMAL) == DS_OK;
         d->Release();
         return ok;
     }},
    {STAND_IN_SOUND_CREATE_BUFFER, [](World& w) {
         IDirectSound* d = w.device();
         w.arm();
         IDirectSoundBuffer* b = w.buffer(d);
         if (b != nullptr) b->Release();
         d->Release();
         return b != nullptr;
     }},
    {STAND_IN_SOUND_RELEASE, [](World& w) {
         IDirectSound* d = w.device();
         w.arm();
         // Release returns the remaining reference count. If a forced failure left a reference, a
         // second Release frees the object so nothing leaks into later cases.
         ULONG left = d->Release();
         if (left != 0) d->Release();
         return left == 0;
     }},
    {STAND_IN_BUFFER_LOCK, [](World& w) {
         IDirectSound* d = w.device();
         IDirectSoundBuffer* b = w.buffer(d);
         void* r1 = nullptr;
         void* r2 = nullptr;
         DWORD n1 = 0, n2 = 0;
         w.arm();
         bool ok = b->Lock(0, 64, &r1, &n1, &r2, &n2, 0) == DS_OK;
         // Unlock runs only after a successful Lock, so the lock case never calls Unlock with null
         // regions.
         if (ok) b->Unlock(r1, n1, r2, n2);
         b->Release();
         d->Release();
         return ok;
     }},
    {STAND_IN_BUFFER_UNLOCK, [](World& w) {
         IDirectSound* d = w.device();
         IDirectSoundBuffer* b = w.buffer(d);
         void* r1 = nullptr;
         void* r2 = nullptr;
         DWORD n1 = 0, n2 = 0;
         // The Lock is not armed, so Unlock receives real region pointers and sizes.
         b->Lock(0, 64, &r1, &n1, &r2, &n2, 0);
         w.arm();
         bool ok = b->Unlock(r1, n1, r2, n2) == DS_OK;
         b->Release();
         d->Release();
         return ok;
     }},
    {STAND_IN_BUFFER_SET_POSITION, [](World& w) {
         IDirectSound* d = w.device();
         IDirectSoundBuffer* b = w.buffer(d);
         w.arm();
         bool ok = b->SetCurrentPosition(0) == DS_OK;
         b->Release();
         d->Release();
         return ok;
     }},
    {STAND_IN_BUFFER_PLAY, [](World& w) {
         IDirectSound* d = w.device();
         IDirectSoundBuffer* b = w.buffer(d);
         w.arm();
         bool ok = b->Play(0, 0, 0) == DS_OK;
         b->Release();
         d->Release();
         return ok;
     }},
    {STAND_IN_BUFFER_RELEASE, [](World& w) {
         IDirectSound* d = w.device();
         IDirectSoundBuffer* b = w.buffer(d);
         w.arm();
         ULONG left = b->Release();
         if (left != 0) b->Release();
         d->Release();
         return left == 0;
     }},
};

TEST(StandInFailures, EveryCallSucceedsAndFailsOnDemand) {
    // Each entry is indexed by call kind and set as its case runs, so the loop at the end can find
    // any kind that kCalls lacks.
    std::vector<bool> covered(STAND_IN_CALL_KINDS, false);
    for (const Call& c : kCalls) {
        SCOPED_TRACE(stand_in_call_name(c.call));
        covered[c.call] = true;
        {
            World w;
            // A no-op arm lets the same lambda show the call succeeding normally.
            w.arm = [] {};
            EXPECT_TRUE(c.made(w)) << "without a failure armed";
        }
        {
            World w;
            // A skip of zero makes the very next call of this kind fail, so made must report
            // failure.
            w.arm = [&] { stand_in_fail(c.call, 0, 1, DSERR_NODRIVER); };
            EXPECT_FALSE(c.made(w)) << "with its failure armed";
        }
        {
            // Armed after one more call that succeeds.
            World w;
            // With a skip of one, the call under test passes and the armed failure waits for a
            // later call of that kind.
            w.arm = [&] { stand_in_fail(c.call, 1, 1, DSERR_NODRIVER); };
            EXPECT_TRUE(c.made(w)) << "the first call after arming with a skip of one";
        }
    }
    for (uint32_t call = 0; call < STAND_IN_CALL_KINDS; ++call)
        EXPECT_TRUE(covered[call]) << stand_in_call_name(STAND_IN_CALL(call)) << " is not tried here";
    // This check runs after every World has been torn down, so it covers all three runs of every
    // case.
    EXPECT_EQ(stand_in_counts().bad_frees, 0u);
}

TEST(StandInFailures, CallNamesAreDistinctAndEndAtTheLastKind) {
    std::set<std::string> names;
    for (uint32_t call = 0; call < STAND_IN_CALL_KINDS; ++call) {
        const char* name = stand_in_call_name(STAND_IN_CALL(call));
        ASSERT_NE(name, nullptr) << call;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // Asking for the name of STAND_IN_CALL_KINDS itself must return nullptr, which shows the name
    // table ends exactly at the last kind.
    EXPECT_EQ(stand_in_call_name(STAND_IN_CALL_KINDS), nullptr);
}

}  // namespace
