// The machine the combat tests run on: headless, drive D the demo disc,
// drive C a scratch folder, empty at the start of every test.  Set before
// anything starts the machine.
#include <string>

#include "tests/support/scratch.h"

namespace {

const bool machine_set = [] {
    testing_support::set_machine_environment(testing_support::per_test_folder("combat"),
                                             std::string(VOSK_DEMO_DIR) + "/d", "D:\\KT\\");
    return true;
}();

}  // namespace
