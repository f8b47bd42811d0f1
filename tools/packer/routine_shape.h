// The shape every routine in the code image must have (see
// tools/sdk/image_format.h): the frame prologue 55 89 E5 (push ebp;
// mov ebp,esp) at its start and the epilogue C9 C3 (leave; ret) followed by
// a frame map at its end; the marker C9 C3 2F appears exactly once, there.
//
// Compiled C gives a routine without a frame map, so one with no entries
// (2F 00) is appended. gcc ends functions that reserve no locals with
// 5D C3 (pop ebp; ret); there esp == ebp, so leave; ret does the same and the
// epilogue is rewritten. Hand-written assembly may bring its own frame map,
// which is kept as it is.
#ifndef QUIL_PACKER_ROUTINE_SHAPE_H
#define QUIL_PACKER_ROUTINE_SHAPE_H

#include <cstdint>
#include <string>

#include "runtime/base/byte_order.h"
#include "tools/sdk/image_format.h"

namespace quil {

enum class RoutineEnding {
  LeaveRet,  // ended with C9 C3; empty frame map appended
  PopRet,    // ended with 5D C3; rewritten to C9 C3, empty frame map appended
  FrameMap,  // already ended with C9 C3 and a frame map; kept
};

struct ShapedRoutine {
  Bytes code;
  RoutineEnding ending = RoutineEnding::LeaveRet;
};

// Shapes one routine from its section contents (trailing 0x90 alignment
// padding is dropped). On refusal returns false with a reason that the
// caller prefixes with the routine's name and place.
bool shapeRoutine(const Bytes& contents, ShapedRoutine& routine, std::string& reason);

}  // namespace quil

#endif
