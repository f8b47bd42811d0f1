// The application image: what the packer writes, the run-time's loader,
// linker and start-up read, and the tests build by hand.
//
// An image is four blobs: code1, the code image; code2, the link records;
// data1, the data image; data2, the data relocation list; beside them an
// optional resource store. They travel either appended to a copy of
// quilrun.exe (the overlay, found through the PICKLE resource) or as loose
// files in the run-time's folder (the development layout).
//
// Byte order: the PICKLE words, overlay lengths, link records, call chains,
// data image words and relocation words are little-endian; the resource
// store, its cursor items and the operands of frame maps are big-endian.
//
// Two byte sequences are looked for: the packer finds the unpatched PICKLE
// resource by its eight bytes, which must occur exactly once in quilrun.exe,
// and the exception unwinder scans memory for the end of a routine. Neither
// is spelled here as an array of its bytes, which would put further copies
// of it into every program that includes this header (constants, debug
// information).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quil {

// ---------------------------------------------------------------------------
// The PICKLE resource of quilrun.exe (type "PICKLE", identifier 101): two
// words, the file offsets of the overlay and of the resource store. The
// unpatched resource, as quilrun.rc writes it, holds the tag "PICK" and then
// kNoResourceStore; the packer finds these eight bytes and replaces them,
// which is why they must occur exactly once in the executable. The tag, an
// overlay offset of 0 or no resource at all mean "no overlay: read the
// development layout".
constexpr const char* kPickleResourceType = "PICKLE";
constexpr uint16_t kPickleResourceId = 101;
constexpr uint32_t kPickleSize = 8;
constexpr uint32_t kPickleOverlayOffset = 0;
constexpr uint32_t kPickleStoreOffset = 4;
constexpr char kPickleTag[] = "PICK";  // in place of the overlay offset
constexpr uint32_t kPickleTagLength = 4;
// The store offset of an image without a resource store. Files of an image
// stay below 4 GiB so that no real offset takes this value.
constexpr uint32_t kNoResourceStore = 0xFFFFFFFF;

// ---------------------------------------------------------------------------
// The blobs, in overlay order. The overlay is, for each blob in this order,
// its length (u32) and its bytes: no header, padding or trailer.
enum ImageBlob : uint32_t { kCode1Blob, kCode2Blob, kData1Blob, kData2Blob, kBlobCount };
constexpr const char* kBlobNames[kBlobCount] = {"code1", "code2", "data1", "data2"};
constexpr uint32_t kOverlayLengthSize = 4;

// The development layout: each blob a whole file, the store a fifth one.
constexpr const char* kBlobFiles[kBlobCount] = {"code1.dat", "code2.dat", "data1.dat", "data2.dat"};
constexpr const char* kResourceStoreFile = "data3.dat";

// ---------------------------------------------------------------------------
// The code image (code1): routines back to back. Each begins with
// push ebp; mov ebp, esp and ends with leave; ret and its frame map: 2F,
// entries, 0. The exception unwinder finds a routine's frame map by scanning
// forward from a return address to the first C9 C3 2F, the routine end
// marker, so those three bytes occur once in a routine, at its end.
constexpr uint8_t kRoutinePrologue[3] = {0x55, 0x89, 0xE5};
constexpr uint8_t kFrameMapStart = 0x2F;
constexpr uint8_t kFrameMapEnd = 0x00;
constexpr uint8_t kLeave = 0xC9;
constexpr uint8_t kRet = 0xC3;
constexpr uint32_t kRoutineEndMarkerSize = 3;

// Whether the kRoutineEndMarkerSize bytes at p are the routine end marker.
constexpr bool isRoutineEndMarker(const uint8_t* p) {
  return p[0] == kLeave && p[1] == kRet && p[2] == kFrameMapStart;
}

// Frame-map entries: a kind byte and its operands (big-endian). Other kind
// bytes stand alone.
constexpr uint8_t kFrameCatch = 4;        // class index (16 bits), handler displacement (i32)
                                          // counted from the displacement field
constexpr uint8_t kFrameStringLocal = 5;  // frame offset (i16) of a string local
constexpr uint8_t kFrameObjectLocal = 6;  // frame offset (i16) of an object local

// Bytes an entry of that kind takes, kind byte included.
constexpr uint32_t frameMapEntrySize(uint8_t kind) {
  return kind == kFrameCatch ? 7 : (kind == kFrameStringLocal || kind == kFrameObjectLocal) ? 3 : 1;
}

// Call-site marker: behind every call through which an exception may pass,
// EB n 90 (a short jump over the n bytes that follow it, then a nop), then
// two-byte units, each a byte the walk skips and a value: a kind, and behind
// an argument kind a unit holding b, the byte offset of the argument among
// the call's arguments. Kind 0 ends them.
constexpr uint8_t kCallSiteJump = 0xEB;
constexpr uint8_t kCallSiteNop = 0x90;
constexpr uint8_t kCallSiteEnd = 0;
constexpr uint8_t kCallSiteStringArgument = 1;
constexpr uint8_t kCallSiteObjectArgument = 2;
constexpr uint8_t kCallSiteInHandler = 7;  // this frame's catch clauses do not apply

// ---------------------------------------------------------------------------
// Call chains. A call into the run-time, a shared library or a plug-in is a
// call rel32 (E8) whose displacement field, the site, is left unfilled in
// code1: every site calling one name holds the code offset of the next
// (u32), and 0 ends the chain, so no site lies at offset 0.
constexpr uint8_t kCallRel32 = 0xE8;
constexpr uint32_t kChainEnd = 0;

// The link records (code2), back to back. Bytes of any other kind are
// skipped one at a time.
//   symbol link:  01, chain head (u32), name length (u8), name
//   data address: 02, code offset (u32) of a code word holding a data
//                 offset, which linking makes absolute
constexpr uint8_t kLinkSymbol = 0x01;
constexpr uint8_t kLinkDataAddress = 0x02;
constexpr uint32_t kLinkRecordWord = 1;        // the head or the code offset
constexpr uint32_t kLinkRecordNameLength = 5;  // symbol links
constexpr uint32_t kLinkRecordName = 6;
constexpr uint32_t kDataAddressRecordSize = 5;
constexpr uint32_t kMaxLinkNameLength = 255;

// Link names. A plain name is a run-time entry point (ASCII letter case
// ignored). "!XLIBRARY!ROUTINE" is a routine of a shared library (split at
// its first "!"); "!KCLASS!MEMBER" and "!KMEMBER" are members of plug-in
// classes and globals, K one of kPluginMemberKinds (method, assigning
// method, getter, setter), linked once the plug-ins have registered.
constexpr char kLinkNameMark = '!';
constexpr std::string_view kLibraryLinkPrefix = "!X";
constexpr const char* kPluginMemberKinds = "MWGS";

// ---------------------------------------------------------------------------
// The data image (data1) begins with its header: the entry routine's code
// offset and the application description's data offset (0 for none), both
// made absolute by the relocation list.
constexpr uint32_t kDataHeaderSize = 8;
constexpr uint32_t kDataEntryRoutine = 0;
constexpr uint32_t kDataDescription = 4;

// ---------------------------------------------------------------------------
// The data relocation list (data2): u16 words walked with a byte cursor over
// the data image, starting at 0. A skip moves the cursor 1 to 4096 bytes; a
// run adds the code base or the data base to 1 to 512 consecutive words at
// the cursor and moves it past them. Other words are ignored and leave the
// cursor; an odd last byte is ignored too. The packer writes skips, code
// runs and data runs; code-pointer runs act as code runs.
constexpr uint16_t kRelocSkipMask = 0xF000;
constexpr uint16_t kRelocSkip = 0x8000;  // + (bytes - 1)
constexpr uint16_t kRelocSkipCount = 0x0FFF;
constexpr uint16_t kRelocRunMask = 0xFE00;
constexpr uint16_t kRelocCodeRun = 0x4000;         // + (words - 1)
constexpr uint16_t kRelocDataRun = 0x4200;         // + (words - 1)
constexpr uint16_t kRelocCodePointerRun = 0x4600;  // + (words - 1)
constexpr uint16_t kRelocRunCount = 0x01FF;
constexpr uint32_t kRelocMaxSkip = 4096;
constexpr uint32_t kRelocMaxRun = 512;

constexpr bool isRelocSkip(uint16_t word) { return (word & kRelocSkipMask) == kRelocSkip; }
constexpr uint32_t relocSkipBytes(uint16_t word) { return (word & kRelocSkipCount) + 1u; }
// kRelocCodeRun, kRelocDataRun or kRelocCodePointerRun for a run.
constexpr uint16_t relocRunKind(uint16_t word) { return uint16_t(word & kRelocRunMask); }
constexpr uint32_t relocRunWords(uint16_t word) { return (word & kRelocRunCount) + 1u; }
constexpr uint16_t relocSkipWord(uint32_t bytes) { return uint16_t(kRelocSkip | (bytes - 1)); }
constexpr uint16_t relocRunWord(uint16_t kind, uint32_t words) {
  return uint16_t(kind | (words - 1));
}

// ---------------------------------------------------------------------------
// The resource store: pictures, cursors and movies the application refers
// to by item number, from 1. The item count N (u32), N offsets (u32; item
// k's at 4 * k), counted from the end of this table, then the items' bytes.
constexpr uint32_t kStoreItemCount = 0;
constexpr uint64_t storeItemOffsetAt(uint32_t item) { return 4ull * item; }
constexpr uint64_t storeTableSize(uint64_t count) { return 4 + 4 * count; }

// A cursor item: a 16x16 one-bit image and its mask (16 rows of 2 bytes
// each), then the hot spot, y and x (u16).
constexpr uint32_t kCursorItemSize = 68;
constexpr uint32_t kCursorSide = 16;
constexpr uint32_t kCursorRowBytes = 2;
constexpr uint32_t kCursorImage = 0;
constexpr uint32_t kCursorMask = 32;
constexpr uint32_t kCursorHotY = 64;
constexpr uint32_t kCursorHotX = 66;

// ---------------------------------------------------------------------------
// Hooks of a class description carry a key. Event handlers have key 0; a hook
// with kMenuHandlerHookKey is a menu handler: its name is the name of the
// menu item it handles (letter case ignored), and it is called with the
// object, plus the item's index when the item is a member of a menu array.
// Its Boolean result tells whether it handled the item. Event lookups never
// see menu handlers, and menu lookups never see event handlers.
constexpr int32_t kMenuHandlerHookKey = 0x554E454D;  // "MENU"

// ---------------------------------------------------------------------------
// Project items of the application description: each entry begins with its
// kind; the words after it (the operands below) depend on the kind.
constexpr uint32_t kItemPicture = 1;       // transparent word, the picture data
constexpr uint32_t kItemMenuBar = 2;       // length, the menu bar description
constexpr uint32_t kItemMovie = 3;         // identifier
constexpr uint32_t kItemSettings = 4;      // a word, length, the application settings
constexpr uint32_t kItemModuleObject = 5;  // class index, address of its data-image slot
constexpr uint32_t kItemSound = 6;         // identifier, data
constexpr uint32_t kItemUnused7 = 7;       // one word; classes no layer of the run-time has
constexpr uint32_t kItemUnused8 = 8;       // one word; classes no layer of the run-time has
constexpr uint32_t kItemCursor = 9;        // resource store item number
constexpr uint32_t kItemDatabase = 10;     // name length, name address, two words

}  // namespace quil
