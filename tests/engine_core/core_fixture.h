// Shared set-up for the engine core tests: a headless machine whose drive C
// is an empty folder at the start of every test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/scratch.h"

namespace core_test {

// Host folder behind drive C (and D), empty at the start of every test.
inline const std::string& drive_c() {
    static const std::string dir = [] {
        const auto& d = testing_support::per_test_folder("core");
        testing_support::set_machine_environment(d, d, "C:\\");
        return d.string();
    }();
    return dir;
}

inline void boot() {
    drive_c();
    static bool booted = [] {
        static char name[] = "engine_core_tests";
        static char* argv[] = {name, nullptr};
        pc::boot(1, argv);
        return true;
    }();
    (void)booted;
}

inline std::string host(const std::string& name) { return drive_c() + "/" + name; }

inline void write_host(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(host(name), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> read_host(const std::string& name) {
    std::ifstream in(host(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline bool host_exists(const std::string& name) { return std::ifstream(host(name)).good(); }

// Records the port writes made while it lives.
struct PortLog {
    std::vector<pc::PortAccess> writes;
    PortLog() {
        pc::set_port_recorder([this](const pc::PortAccess& a) {
            if (a.write) writes.push_back(a);
        });
    }
    ~PortLog() { pc::set_port_recorder({}); }
    // Writes to the given ports only (interrupts delivered meanwhile may
    // write the interrupt controller).
    std::vector<pc::PortAccess> only(std::initializer_list<uint16_t> ports) const {
        std::vector<pc::PortAccess> r;
        for (const auto& w : writes)
            for (uint16_t p : ports)
                if (w.port == p) r.push_back(w);
        return r;
    }
    std::vector<pc::PortAccess> to(uint16_t port) const {
        std::vector<pc::PortAccess> r;
        for (const auto& w : writes)
            if (w.port == port) r.push_back(w);
        return r;
    }
};

}  // namespace core_test
