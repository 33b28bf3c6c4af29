// The log's outlets into the files and the settings, filled here where
// every folder of the kernel is known (messages/LogOutlets.h).
#include "kernel/messages/LogOutlets.h"

#include "kernel/files/LogFile.h"
#include "kernel/settings/Settings.h"

namespace velto {

constinit const LogOutlets kLogOutlets{
    .appendLineToFile = AppendLineToFile,
    .saveFile = SaveLogFile,
    .removeFile = RemoveLogFile,
    .logSettings = LogProgramSettings,
};

}  // namespace velto
