// The part of the Windows API that the module's sound service uses, for builds
// that are not Windows: the same names, types and numbers, implemented by the
// stand-in platform library (libplatform). Tests and the native host steer it
// through platform/stand_in.h.
#pragma once

#if defined(_WIN32)
#error "platform/windows.h stands in for <windows.h> on non-Windows builds only"
#endif

#include <stddef.h>
#include <stdint.h>

#if defined(__i386__)
// 32-bit builds call as Windows does: stdcall, COM methods with `this` on the stack.
#define WINAPI __attribute__((stdcall))
#else
#define WINAPI
#endif
#define PLATFORM_API __attribute__((visibility("default")))

// ---- base types -----------------------------------------------------------------

typedef int32_t BOOL;
// Widths are fixed through stdint types, so the structs below keep the Windows sizes on any
// target.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t UINT;
// Signed 32-bit, so every error code below, with its top bit set, is negative, while S_OK and
// S_FALSE are not.
typedef int32_t HRESULT;
typedef uint32_t MMRESULT;
typedef uint32_t FOURCC;
typedef char CHAR;
typedef char* LPSTR;
typedef char* HPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef uintptr_t UINT_PTR;
typedef intptr_t LPARAM;

// Each handle points to its own incomplete struct, so an HWND cannot be passed where an HRSRC is
// expected. HGLOBAL stays a plain void*.
struct HINSTANCE__;
struct HWND__;
struct HRSRC__;
struct HMMIO__;
typedef HINSTANCE__* HINSTANCE;
// HMODULE and HINSTANCE are one type.
typedef HINSTANCE HMODULE;
typedef HWND__* HWND;
typedef HRSRC__* HRSRC;
typedef void* HGLOBAL;
typedef HMMIO__* HMMIO;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Buffer sizes include the terminator. _splitpath cuts each part to one less, so a drive holds at
// most two characters, such as "C:".
#define MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// ---- resources ---------------------------------------------------------------------

// An integer resource id or type travels in the pointer itself (values below 0x10000).
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
// Casts through WORD, so only the low 16 bits survive: MAKEINTRESOURCEA(0x10002) yields 2, which
// IS_INTRESOURCE then takes for an integer.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
// Resource type 2. The resource lookup turns it into the key "#2".
#define RT_BITMAP MAKEINTRESOURCEA(2)

// ---- memory blocks -------------------------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_ZEROINIT 0x0040
// 0x40: fixed, zero-filled memory.
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// ---- multimedia files ------------------------------------------------------------------

#define mmioFOURCC(a, b, c, d)                                                     \
    (static_cast<FOURCC>(static_cast<BYTE>(a)) |                                   \
     (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |                            \
     (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) |                           \
     (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24))
// Letters pack low byte first: 'R' (0x52), 'I' (0x49) and 'F' (0x46) give 0x46464952, which a
// little-endian machine stores as the bytes R I F F.
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define MMSYSERR_NOERROR 0
// Each multimedia file error is an offset from 256, so MMIOERR_CANNOTOPEN is 259 and
// MMIOERR_INVALIDFILE is 272.
#define MMIOERR_BASE 256
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

// Uses the same WINAPI calling convention as the functions below.
typedef LONG(WINAPI* LPMMIOPROC)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;   // FOURCC_MEM: the file is the memory block pchBuffer
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    void* htask;
    LONG cchBuffer;     // bytes of the memory block
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};

// One chunk of a RIFF file: mmioDescend fills it in and mmioAscend takes it back.
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // form type of a RIFF or LIST chunk
    DWORD dwDataOffset;   // file offset of the chunk's data
    DWORD dwFlags;
};

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
// Packed to one byte: the fields total 2+2+4+4+2+2+2 = 18 bytes, where natural alignment would pad
// the struct to 20.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");

// ---- DirectSound ---------------------------------------------------------------------------

struct GUID {
    // 4+2+2+8 = 16 bytes, with no padding.
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef const GUID* LPCGUID;
typedef const GUID& REFIID;

#define S_OK static_cast<HRESULT>(0)
// S_FALSE is a success code distinct from S_OK, so a failure test checks for a negative value, not
// a nonzero one.
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002)
#define DS_OK S_OK
#define DSERR_INVALIDPARAM static_cast<HRESULT>(0x80070057)
// Each code is cast from an unsigned hex literal to the signed HRESULT, so each is negative.
#define DSERR_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define DSERR_NOAGGREGATION static_cast<HRESULT>(0x80040110)
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064)
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078)
#define DSERR_BUFFERLOST static_cast<HRESULT>(0x88780096)
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032)

// Cooperative levels are the plain values 1 to 4, not bit flags.
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Capability flags are single bits and combine with |.
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GLOBALFOCUS 0x00008000

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002
#define DSBPLAY_LOOPING 0x00000001
// Buffer sizes in bytes run from 4 to 0x0FFFFFFF.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Bits of the status word, tested with &. A buffer playing in a loop reports both, 0x5.
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_LOOPING 0x00000004

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

#if defined(__i386__)
// 16 bytes of DWORDs, a 4-byte pointer and a 16-byte GUID make 36. On 64-bit targets the pointer's
// size and alignment change the total, so only i386 is checked.
static_assert(sizeof(DSBUFFERDESC) == 36, "the i386 buffer description is 36 bytes");
#endif

struct DSCAPS;
struct DSBCAPS;
struct IDirectSoundBuffer;

// COM interfaces: the method tables in DirectSound's own order.
struct IUnknown {
    // Virtual functions fill vtable slots in declaration order. These three must stay first and in
    // this order for the table to line up with the COM layout.
    virtual HRESULT WINAPI QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG WINAPI AddRef() = 0;
    virtual ULONG WINAPI Release() = 0;
};

struct IDirectSound : IUnknown {
    // Slots continue after the three IUnknown methods. Inserting, removing or moving any method
    // shifts every later slot.
    virtual HRESULT WINAPI CreateSoundBuffer(const DSBUFFERDESC* description,
                                      IDirectSoundBuffer** buffer, IUnknown* outer) = 0;
    virtual HRESULT WINAPI GetCaps(DSCAPS* caps) = 0;
    virtual HRESULT WINAPI DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                         IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT WINAPI Compact() = 0;
    virtual HRESULT WINAPI GetSpeakerConfig(DWORD* config) = 0;
    virtual HRESULT WINAPI SetSpeakerConfig(DWORD config) = 0;
    virtual HRESULT WINAPI Initialize(LPCGUID device) = 0;
};

struct IDirectSoundBuffer : IUnknown {
    // Same rule: slot order follows this declaration order after IUnknown.
    virtual HRESULT WINAPI GetCaps(DSBCAPS* caps) = 0;
    virtual HRESULT WINAPI GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT WINAPI GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT WINAPI GetVolume(LONG* volume) = 0;
    virtual HRESULT WINAPI GetPan(LONG* pan) = 0;
    virtual HRESULT WINAPI GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT WINAPI GetStatus(DWORD* status) = 0;
    virtual HRESULT WINAPI Initialize(IDirectSound* device, const DSBUFFERDESC* description) = 0;
    // When the locked span wraps past the end of the buffer, region2 receives the part that
    // continues from the start.
    virtual HRESULT WINAPI Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1,
                         void** region2, DWORD* bytes2, DWORD flags) = 0;
    virtual HRESULT WINAPI Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT WINAPI SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT WINAPI SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT WINAPI SetVolume(LONG volume) = 0;
    virtual HRESULT WINAPI SetPan(LONG pan) = 0;
    virtual HRESULT WINAPI SetFrequency(DWORD frequency) = 0;
    virtual HRESULT WINAPI Stop() = 0;
    virtual HRESULT WINAPI Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) = 0;
    virtual HRESULT WINAPI Restore() = 0;
};

// ---- functions ---------------------------------------------------------------------------------

extern "C" {
// C linkage keeps these names unmangled, matching the definitions inside extern "C" in
// stand_in_system.cpp.
PLATFORM_API DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);
PLATFORM_API void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
PLATFORM_API HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name);

PLATFORM_API HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
PLATFORM_API HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
PLATFORM_API LPVOID WINAPI LockResource(HGLOBAL resource);
PLATFORM_API DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
PLATFORM_API BOOL WINAPI FreeResource(HGLOBAL resource);

PLATFORM_API HGLOBAL WINAPI GlobalAlloc(UINT flags, size_t bytes);
PLATFORM_API HGLOBAL WINAPI GlobalFree(HGLOBAL block);

PLATFORM_API HMMIO WINAPI mmioOpenA(LPSTR file_name, MMIOINFO* info, DWORD flags);
PLATFORM_API MMRESULT WINAPI mmioClose(HMMIO file, UINT flags);
PLATFORM_API LONG WINAPI mmioRead(HMMIO file, HPSTR buffer, LONG bytes);
PLATFORM_API MMRESULT WINAPI mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent,
                                         UINT flags);
PLATFORM_API MMRESULT WINAPI mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);

PLATFORM_API HRESULT WINAPI DirectSoundCreate(LPCGUID device, IDirectSound** sound,
                                              IUnknown* outer);
}
