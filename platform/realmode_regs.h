// The register block of DPMI 0300h (simulate a real-mode interrupt), 50
// bytes in DOS memory, little-endian: EDI, ESI, EBP, a reserved word, EBX,
// EDX, ECX, EAX (32 bits each from 00h), the flags (20h), ES, DS, FS, GS,
// IP, CS, SP, SS (16 bits each).  Only the fields below are read or written;
// the others keep their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"
#include "platform/pc.h"

namespace pc {

struct RealModeRegs {
    static constexpr size_t kSize = 0x32;

    uint32_t edi = 0, esi = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
    uint16_t flags = 0, es = 0, ds = 0, ss = 0;

    static RealModeRegs read(const uint8_t* b) {
        RealModeRegs r;
        r.edi = u32le(b + 0x00);
        r.esi = u32le(b + 0x04);
        r.ebx = u32le(b + 0x10);
        r.edx = u32le(b + 0x14);
        r.ecx = u32le(b + 0x18);
        r.eax = u32le(b + 0x1C);
        r.flags = u16le(b + 0x20);
        r.es = u16le(b + 0x22);
        r.ds = u16le(b + 0x24);
        r.ss = u16le(b + 0x30);
        return r;
    }
    void write(uint8_t* b) const {
        put_u32le(b + 0x00, edi);
        put_u32le(b + 0x04, esi);
        put_u32le(b + 0x10, ebx);
        put_u32le(b + 0x14, edx);
        put_u32le(b + 0x18, ecx);
        put_u32le(b + 0x1C, eax);
        put_u16le(b + 0x20, flags);
        put_u16le(b + 0x22, es);
        put_u16le(b + 0x24, ds);
        put_u16le(b + 0x30, ss);
    }

    // EAX..EDI from and to a register set (segments and flags apart).
    void set_general(const Regs& r) { edi = r.edi, esi = r.esi, ebx = r.ebx, edx = r.edx, ecx = r.ecx, eax = r.eax; }
    void get_general(Regs& r) const { r.edi = edi, r.esi = esi, r.ebx = ebx, r.edx = edx, r.ecx = ecx, r.eax = eax; }
};

}  // namespace pc
