/*
 * Answers a request to read a part file with a format fault.
 */
#include "files/ForeignPartFile.h"

#include "files/LoadSave.h"

namespace velto {

void ReadPartFile() { FileError(kFormatFault); }

}  // namespace velto
