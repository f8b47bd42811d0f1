// Which sections of an object go into the image, and where.
//
// Code (.text, .text$name; one routine each) goes to the code image; .data*,
// .rdata* and .bss* go to the data image. Debug information, unwind tables,
// linker directives and the compiler's ident string are left out. Anything
// needing run-time support the image does not have (static constructors,
// thread-local storage, link-once sections, ...) is refused.
#ifndef QUIL_PACKER_SECTION_RULES_H
#define QUIL_PACKER_SECTION_RULES_H

#include <string>

#include "coff_reader.h"

namespace quil {

enum class SectionRole { Skip, Code, Data, Bss };

// Throws PackError naming the object and section for a refused section.
SectionRole classifySection(const CoffSection& section, const std::string& objectName);

}  // namespace quil

#endif
