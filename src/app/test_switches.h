// The switches of the test build (backup-test.exe): the end-to-end tests hand the program a
// clock, the power-off's answer and the peers' hosts through environment variables. The
// shipped backup.exe compiles the same unit without BACKUP_TEST_BUILD and reads none of them.
#pragma once

namespace app {

// Reads the test variables once, before MAIN, and installs what they hold through the
// seams of the clock, the power-off and the hosts. Does nothing in the shipped program.
void InstallTestSwitches();

}  // namespace app
