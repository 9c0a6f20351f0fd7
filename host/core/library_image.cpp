/*
 * Judges a module file from its raw bytes before the system loader gets it, and afterwards records
 * which addresses the loaded library takes up. check_library_file reads the whole file, tells a
 * module of the other platform apart first, then runs this platform's ELF or PE check. The checks
 * return a sentence on the first problem found, or an empty string, and check_library_file turns
 * that sentence into a HostError. Each check proves a size before it reads the fields it covers,
 * because read_le tests no bounds. Once the library is loaded, LibraryImage keeps its address
 * ranges, and holds and holds_text compare addresses from the module with them.
 */
#include "library_image.h"

#include <cstring>
#include <fstream>
#include <optional>

#include "host_error.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace host {

namespace {

// Larger than any gauge module could be; a file beyond it is not read.
constexpr std::uintmax_t LARGEST_MODULE_FILE = 256u << 20;

// Builds the number byte by byte, so neither the host's byte order nor the field's alignment
// matters: the bytes 34 12 with width 2 give 0x34 | 0x12 << 8 = 0x1234. The caller must have shown
// that at + width lies within the bytes, and width must not exceed 8.
std::uint64_t read_le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
  return value;
}

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  // Subtracting from size, where offset + length could wrap round to a small sum. The first test
  // keeps that subtraction from going below zero. With size 100 and offset 90, a length of 20
  // fails because 20 > 10.
  return offset <= size && length <= size - offset;
}

// Callers pass the index counted from one; `end` is the position just after the part's last byte.
std::string cut_short(const char* part, std::size_t index, std::uint64_t end, std::size_t size) {
  return "cut short: its " + std::string(part) + " " + std::to_string(index) + " ends at byte " + std::to_string(end) +
         " of a file of " + std::to_string(size) + " bytes";
}

#if defined(__x86_64__)
constexpr unsigned NATIVE_ELF_MACHINE = 62;  // x86-64
#elif defined(__aarch64__)
constexpr unsigned NATIVE_ELF_MACHINE = 183;
#elif defined(__i386__)
constexpr unsigned NATIVE_ELF_MACHINE = 3;
#else
// Zero switches the machine test in elf_library_problem off, so on a processor not listed above
// that decision falls to the loader.
constexpr unsigned NATIVE_ELF_MACHINE = 0;
#endif

// A Windows library built for another processor than this host's, named by
// its machine.
std::string pe_machine_problem(std::uint64_t machine, bool wide) {
  // Machine codes of the PE header. One not listed leaves null, and the message then gives the
  // number itself in decimal: 0x200 is told as machine 512.
  const char* built_for = machine == 0x14C    ? "32-bit x86"
                          : machine == 0x8664 ? "64-bit x86 (x86-64)"
                          : machine == 0xAA64 ? "64-bit ARM"
                          : machine == 0x1C4  ? "32-bit ARM"
                                              : nullptr;
  const std::string which = built_for
                                ? std::string("a ") + built_for + " Windows library"
                                : "a Windows library for another processor (machine " + std::to_string(machine) + ")";
  return which + (wide ? ", not one of this machine"
                       : ", not one of this machine: the simulator and gauge-host.exe load 32-bit x86 modules only");
}

// A module of the other platform than this host's, told as such with the
// host that runs it; "" for any other file.
std::string other_platform_module(std::span<const std::uint8_t> file) {
#if defined(_WIN32)
  // The size is tested first, so a shorter file, even an empty one, falls through to the format
  // check and its message.
  if (file.size() >= 4 && file[0] == 0x7F && file[1] == 'E' && file[2] == 'L' && file[3] == 'F')
    return "a Linux module (an ELF file), not a Windows one: run it with the native gauge-host (build/host/gauge-host)";
#else
  if (file.size() >= 2 && file[0] == 'M' && file[1] == 'Z') {
    // `wide` is false whatever this host's word size, since gauge-host.exe takes 32-bit modules.
    // The full check runs first so that the advice to use Wine goes only to a file that passes it.
    const std::string problem = pe_library_problem(file, false);
    if (!problem.empty()) return "a Windows file, and not a module gauge-host.exe loads either: " + problem;
    return "a Windows module, not one of this machine: run it under Wine with gauge-host.exe "
           "(wine build-windows/host/gauge-host.exe probe MODULE.gau)";
  }
#endif
  return "";
}

}  // namespace

namespace {

// A program header of either word size.
struct Segment {
  // The 32-bit fields are widened to 64 bits, so one set of checks serves both word sizes.
  // elf_library_problem fills this by position, so the order of the fields must stay as it is.
  std::uint64_t type, flags, offset, address, file_size, memory_size;
};

constexpr std::uint64_t PF_WRITABLE = 2;

// ELF segment types under names of their own: <link.h> and its PT_ macros are not there on
// Windows, where the ELF check is built too, and the suffix avoids a clash with those macros
// elsewhere.
constexpr std::uint64_t PT_LOAD_TYPE = 1, PT_DYNAMIC_TYPE = 2, PT_INTERP_TYPE = 3, PT_NOTE_TYPE = 4, PT_PHDR_TYPE = 6,
                        PT_TLS_TYPE = 7, PT_GNU_EH_FRAME_TYPE = 0x6474E550, PT_GNU_RELRO_TYPE = 0x6474E552,
                        PT_GNU_PROPERTY_TYPE = 0x6474E553;

// More loadable segments than any linker makes for a library (four or five).
constexpr std::size_t MOST_LOADABLE_SEGMENTS = 16;
// The address space a module may reserve, far beyond any gauge's needs.
constexpr std::uint64_t LARGEST_MODULE_SPAN = 1ull << 30;

// The number counts program headers of every type, not loadable ones alone: index 2 is told as 3
// even if it is the first loadable segment.
std::string segment_name(std::size_t index, std::uint64_t type) {
  const char* kind = type == PT_LOAD_TYPE           ? "loadable segment"
                     : type == PT_DYNAMIC_TYPE      ? "dynamic segment"
                     : type == PT_NOTE_TYPE         ? "note segment"
                     : type == PT_GNU_RELRO_TYPE    ? "read-only-after-relocation segment"
                     : type == PT_GNU_EH_FRAME_TYPE ? "unwind table segment"
                                                    : "segment";
  return std::string("its ") + kind + " " + std::to_string(index + 1);
}

// The loadable segment whose memory holds [address, address + length), or
// null; `from_file`: within the part the file fills, not the zeroed rest.
const Segment* holding(const std::vector<const Segment*>& loads, std::uint64_t address, std::uint64_t length,
                       bool from_file) {
  for (const Segment* load : loads) {
    const std::uint64_t size = from_file ? load->file_size : load->memory_size;
    // The tests stand in an order that keeps each subtraction from going below zero. With a
    // segment at 0x1000 of size 0x200, 0x20 bytes at 0x11F0 fail: 0x1F0 is within the size, but
    // only 0x10 bytes are left. A range running from one segment into the next is not held either.
    if (address >= load->address && address - load->address <= size && length <= size - (address - load->address))
      return load;
  }
  return nullptr;
}

// Whether the file's bytes under [address, address + length) lie where the
// loader maps them from, inside the file.
bool mapped_from_file(const std::vector<const Segment*>& loads, std::uint64_t address, std::uint64_t length) {
  return holding(loads, address, length, true) != nullptr;
}

// What the loader reads through the dynamic section before any of the
// module's code runs: its entries end, and the tables they name lie in the
// module's file-backed memory.
std::string dynamic_problem(std::span<const std::uint8_t> file, const Segment& dynamic,
                            const std::vector<const Segment*>& loads, bool wide) {
  const std::size_t word = wide ? 8 : 4;
  // An entry is a tag and a value of one word each, 16 bytes in a 64-bit library and 8 in a 32-bit
  // one. A remainder too short for an entry is dropped: 40 bytes hold two 64-bit entries.
  const std::uint64_t count = dynamic.file_size / (2 * word);
  // Tags naming an address, and the tag giving the size of what lies there (0: one word).
  struct Table {
    std::uint64_t address_tag, size_tag;
    const char* name;
  };
  // Tag numbers as the ELF format defines them. A table whose size tag is 0 has no total size
  // among these entries, so just its first word is tested.
  static constexpr Table TABLES[] = {{3, 0, "PLTGOT"},
                                     {4, 0, "HASH"},
                                     {5, 10, "STRTAB"},
                                     {6, 0, "SYMTAB"},
                                     {7, 8, "RELA"},
                                     {12, 0, "INIT"},
                                     {13, 0, "FINI"},
                                     {17, 18, "REL"},
                                     {23, 2, "JMPREL"},
                                     {25, 27, "INIT_ARRAY"},
                                     {26, 28, "FINI_ARRAY"},
                                     {32, 33, "PREINIT_ARRAY"},
                                     {36, 35, "RELR"},
                                     {0x6FFFFEF5, 0, "GNU_HASH"},
                                     {0x6FFFFFF0, 0, "VERSYM"},
                                     {0x6FFFFFFC, 0, "VERDEF"},
                                     {0x6FFFFFFE, 0, "VERNEED"}};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> entries;
  bool ended = false;
  for (std::uint64_t i = 0; i < count && !ended; ++i) {
    // Needs no bounds test here: elf_library_problem has shown that the segment's file part lies
    // inside the file, and count covers whole entries within it.
    const std::size_t at = static_cast<std::size_t>(dynamic.offset + i * 2 * word);
    entries.emplace_back(read_le(file, at, word), read_le(file, at + word, word));
    // Tag 0 ends the list, and what follows it is not looked at.
    ended = entries.back().first == 0;
  }
  // The loader follows the entries up to the ending one, so without it the loader would read on
  // past the segment. A segment with no entries is refused here too.
  if (!ended) return "its dynamic section does not end within the segment";
  // The first entry wins when a tag is repeated. An absent tag gives no value, which the table
  // loop must tell apart from an address of zero.
  auto value_of = [&entries](std::uint64_t tag) -> std::optional<std::uint64_t> {
    for (const auto& [each, value] : entries)
      if (each == tag) return value;
    return std::nullopt;
  };
  for (const Table& table : TABLES) {
    const auto address = value_of(table.address_tag);
    if (!address) continue;
    // A table whose size entry is missing counts as length 0, so its address alone must lie in
    // file-backed memory.
    const std::uint64_t length = table.size_tag ? value_of(table.size_tag).value_or(0) : word;
    if (!mapped_from_file(loads, *address, length))
      return std::string("its dynamic entry ") + table.name + " points outside what the module loads from its file";
  }
  // Library names and search paths are offsets into the string table.
  const std::uint64_t strings = value_of(10).value_or(0);
  // With a table of 100 bytes, offset 99 passes and 100 does not. Without a size entry `strings`
  // is 0, and a library that names a string is refused.
  for (const auto& [tag, value] : entries)
    if ((tag == 1 || tag == 14 || tag == 15 || tag == 29) && value >= strings)
      return "its dynamic entry " + std::to_string(tag) + " names a string past the string table";
  return "";
}

}  // namespace

// Goes through the file in stages, each relying on the one before: the identification bytes, the
// program header table, the loadable segments, the segments lying within those, and last the
// dynamic section's entries.
std::string elf_library_problem(std::span<const std::uint8_t> file, bool wide) {
  const std::size_t size = file.size();
  // 52 bytes is the length of a 32-bit ELF header, enough for the fields read before the test for
  // the longer 64-bit header below.
  if (size < 52 || std::memcmp(file.data(), "\x7f" "ELF", 4) != 0) return "not a library of this machine: no ELF header";
  if (file[4] != 1 && file[4] != 2) return "ELF header of an unknown class";
  if ((file[4] == 2) != wide) return wide ? "a 32-bit library, not one of this machine" : "a 64-bit library, not one of this machine";
  // read_le would misread each field of a big-endian file, so this comes before the first
  // multi-byte read.
  if (file[5] != 1) return "a big-endian library, not one of this machine";
  if (wide && size < 64) return "cut short inside its ELF header";
  if (read_le(file, 16, 2) != 3) return "not a shared library (its ELF type is not a shared object)";
  if (NATIVE_ELF_MACHINE != 0 && read_le(file, 18, 2) != NATIVE_ELF_MACHINE) return "a library for another processor";
  // The two layouts part where the header holds addresses and offsets, 8 bytes wide in one and 4
  // in the other, hence the two positions for this field and those after it.
  const std::uint64_t table = wide ? read_le(file, 32, 8) : read_le(file, 28, 4);
  const std::uint64_t entry_size = read_le(file, wide ? 54 : 42, 2);
  const std::uint64_t entries = read_le(file, wide ? 56 : 44, 2);
  // The field positions used below hold for exactly these entry sizes.
  if (entry_size != (wide ? 56u : 32u)) return "ELF program headers of an unknown size";
  if (entries == 0) return "an ELF file without program headers";
  // Both factors are 16-bit fields, so the product cannot overflow.
  if (!inside(table, entries * entry_size, size)) return "cut short: its program headers lie past the end of the file";
  const std::uint64_t word_end = wide ? UINT64_MAX : UINT32_MAX;
  // Filled completely before `loads` takes its first pointer into it; a later push_back could move
  // the elements and leave those pointers dangling.
  std::vector<Segment> segments;
  std::vector<const Segment*> loads;
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::size_t at = static_cast<std::size_t>(table + i * entry_size);
    const std::size_t word = wide ? 8 : 4;
    // The flags come second in a 64-bit header, at byte 4, and near the end of a 32-bit one, at
    // byte 24. The physical address and the alignment are not read.
    segments.push_back({read_le(file, at, 4), read_le(file, at + (wide ? 4 : 24), 4),
                        read_le(file, at + (wide ? 8 : 4), word), read_le(file, at + (wide ? 16 : 8), word),
                        read_le(file, at + (wide ? 32 : 16), word), read_le(file, at + (wide ? 40 : 20), word)});
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    // The dynamic segment is tested here as well because dynamic_problem reads it straight from
    // its file offset.
    if ((segment.type == PT_LOAD_TYPE || segment.type == PT_DYNAMIC_TYPE) &&
        !inside(segment.offset, segment.file_size, size))
      return cut_short(segment.type == PT_LOAD_TYPE ? "loadable segment" : "dynamic segment", i + 1,
                       segment.offset + segment.file_size, size);
    if (segment.type != PT_LOAD_TYPE) continue;
    const std::string name = segment_name(i, segment.type);
    if (segment.memory_size < segment.file_size) return name + " takes less memory than it reads from the file";
    // Memory past what the file fills is zeroed, which only a writable segment wants.
    if (segment.memory_size != segment.file_size && !(segment.flags & PF_WRITABLE))
      return name + " is read-only but takes more memory than it reads from the file";
    // Written as a subtraction so that the sum cannot wrap. In a 32-bit library, address
    // 0xFFFFF000 with 0x2000 bytes fails against 0xFFFFDFFF. From here on address + memory_size
    // can be formed without overflow.
    if (segment.address > word_end - segment.memory_size) return name + " runs past the end of the address space";
    if (!loads.empty()) {
      // Comparing with the last one kept is enough to make the whole list ascend without overlap.
      // After a segment at 0x1000 of 0x800 bytes, one at 0x1800 passes, 0x1400 overlaps and 0x800
      // lies before.
      const Segment& before = *loads.back();
      if (segment.address < before.address + before.memory_size)
        return name +
               (segment.address < before.address ? " lies before the one before it" : " overlaps the one before it");
      if (segment.offset < before.offset + before.file_size)
        return name + " reads from the file before the end of the one before it";
    }
    loads.push_back(&segment);
  }
  if (loads.empty()) return "an ELF file with nothing to load";
  if (loads.size() > MOST_LOADABLE_SEGMENTS)
    return std::to_string(loads.size()) + " loadable segments, more than the " +
           std::to_string(MOST_LOADABLE_SEGMENTS) + " a module may have";
  // The list ascends, so the last end less the first start is the whole span: a first segment at 0
  // and a last at 0x3000 of 0x1000 bytes span 0x4000.
  if (loads.back()->address + loads.back()->memory_size - loads.front()->address > LARGEST_MODULE_SPAN)
    return "its loadable segments span more than " + std::to_string(LARGEST_MODULE_SPAN >> 20) + " MB";
  // The segments the loader reads in the module's memory lie in what it
  // loads; those read before relocation, in what the file fills.
  const Segment* dynamic = nullptr;
  // A second pass, because a header may stand in the table before the loadable segment that holds
  // it.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    const bool from_file = segment.type == PT_DYNAMIC_TYPE || segment.type == PT_INTERP_TYPE ||
                           segment.type == PT_NOTE_TYPE || segment.type == PT_PHDR_TYPE ||
                           segment.type == PT_GNU_PROPERTY_TYPE;
    const bool in_memory = from_file || segment.type == PT_TLS_TYPE || segment.type == PT_GNU_EH_FRAME_TYPE ||
                           segment.type == PT_GNU_RELRO_TYPE;
    if (!in_memory) continue;
    const Segment* load =
        holding(loads, segment.address, from_file ? segment.file_size : segment.memory_size, from_file);
    // For the kinds read from the file, offset and address must also lie equally far into the
    // loadable segment, or the two would name different bytes. With a load at offset 0x2000 and
    // address 0x3000, address 0x3100 must go with offset 0x2100. dynamic_problem depends on this:
    // it reads by offset what the loader reads by address.
    if (!load || (from_file && segment.offset - load->offset != segment.address - load->address))
      return segment_name(i, segment.type) + " lies outside what the module loads";
    if (segment.type == PT_DYNAMIC_TYPE) {
      if (dynamic) return "more than one dynamic segment";
      dynamic = &segment;
    }
  }
  if (!dynamic) return "an ELF file without a dynamic segment";
  return dynamic_problem(file, *dynamic, loads, wide);
}

// Each header is found from the one before it: the DOS header gives the PE header's place, the PE
// header the optional header's length, and that the start of the section table. So each step is
// range-checked before the next one reads.
std::string pe_library_problem(std::span<const std::uint8_t> file, bool wide) {
  const std::size_t size = file.size();
  // 64 bytes is the DOS header, whose last field, at 0x3C, is read next.
  if (size < 64 || file[0] != 'M' || file[1] != 'Z') return "not a Windows library: no MZ header";
  const std::uint64_t pe = read_le(file, 0x3C, 4);
  // 24 bytes are the signature and the 20-byte file header after it, which covers the four fields
  // read below.
  if (!inside(pe, 24, size) || std::memcmp(file.data() + pe, "PE\0\0", 4) != 0)
    return "not a Windows library: no PE header";
  const std::size_t coff = static_cast<std::size_t>(pe + 4);
  const std::uint64_t machine = read_le(file, coff, 2);
  const std::uint64_t sections = read_le(file, coff + 2, 2);
  const std::uint64_t optional_size = read_le(file, coff + 16, 2);
  const std::uint64_t characteristics = read_le(file, coff + 18, 2);
  const std::uint64_t native_machine = wide ? 0x8664 : 0x14C;
  if (machine != native_machine) return pe_machine_problem(machine, wide);
  if ((characteristics & 0x2000) == 0) return "not a library (a Windows program)";  // IMAGE_FILE_DLL
  const std::size_t optional = coff + 20;
  // The last field read from this header lies at bytes 60 to 63, hence the least length of 64.
  if (optional_size < 64 || !inside(optional, optional_size, size)) return "cut short inside its PE header";
  const std::uint64_t magic = read_le(file, optional, 2);
  if (magic != (wide ? 0x20Bu : 0x10Bu)) return "a Windows library of the other word size";
  const std::uint64_t headers_size = read_le(file, optional + 60, 4);
  if (!inside(0, headers_size, size)) return "cut short inside its headers";
  const std::uint64_t table = optional + optional_size;
  if (!inside(table, sections * 40, size)) return "cut short: its section table lies past the end of the file";
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::size_t at = static_cast<std::size_t>(table + i * 40);
    const std::uint64_t length = read_le(file, at + 16, 4);
    const std::uint64_t offset = read_le(file, at + 20, 4);
    // A section without file data, such as one that is zeroed at load, may carry a meaningless
    // offset, so its offset is not tested.
    if (length != 0 && !inside(offset, length, size))
      return cut_short("section", static_cast<std::size_t>(i + 1), offset + length, size);
  }
  return "";
}

void check_library_file(const std::string& path) {
  // Opened at its end, so that the position gives the size and an oversized file is refused before
  // memory is set aside for it.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw HostError("cannot read the module file");
  const auto end = in.tellg();
  if (end < 0) throw HostError("cannot read the module file");
  const auto size = static_cast<std::uintmax_t>(end);
  if (size > LARGEST_MODULE_FILE)
    throw HostError("not a gauge module: larger than " + std::to_string(LARGEST_MODULE_FILE >> 20) + " MB");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  // An empty file gets through here with no bytes and is refused by the format check.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw HostError("cannot read the module file");
  // Comes before the format check, which would say merely that the header is missing and not which
  // host runs the module.
  if (const std::string foreign = other_platform_module(bytes); !foreign.empty()) throw HostError(foreign);
#if defined(_WIN32)
  const std::string problem = pe_library_problem(bytes);
#else
  const std::string problem = elf_library_problem(bytes);
#endif
  if (!problem.empty()) throw HostError("not a gauge module: " + problem);
}

#if defined(_WIN32)

LibraryImage::LibraryImage(platform::Library library) {
  // A module's image is one block from its base, as long as its PE header says.
  const auto base = reinterpret_cast<std::uintptr_t>(library);
  // The library handle is the address of the mapped DOS header, and e_lfanew the distance from
  // there to the PE headers.
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  ranges_.emplace_back(base, base + nt->OptionalHeader.SizeOfImage);
}

#else

namespace {

struct Search {
  const link_map* map;
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>>* ranges;
};

// Called by dl_iterate_phdr for one loaded object after another: 0 asks for the next, 1 ends the
// walk once the library is found.
int take_segments(dl_phdr_info* info, std::size_t, void* data) {
  auto* search = static_cast<Search*>(data);
  if (info->dlpi_addr != search->map->l_addr || !info->dlpi_name ||
      std::strcmp(info->dlpi_name, search->map->l_name) != 0)
    return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    // Segment addresses in the file count from zero; the load address moves them to where they are
    // mapped. Each segment gets its own range, so gaps between them do not count as part of the
    // image.
    const std::uintptr_t first = info->dlpi_addr + segment.p_vaddr;
    search->ranges->emplace_back(first, first + segment.p_memsz);
  }
  return 1;
}

}  // namespace

LibraryImage::LibraryImage(platform::Library library) {
  link_map* map = nullptr;
  // Leaves ranges_ empty on failure, so holds answers false to each question and the module is
  // refused.
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return;
  Search search{map, &ranges_};
  dl_iterate_phdr(take_segments, &search);
}

#endif

bool LibraryImage::holds(const void* address, std::size_t bytes) const {
  const auto first = reinterpret_cast<std::uintptr_t>(address);
  // Keeps first + bytes below from wrapping round to a small address that would seem to lie
  // inside.
  if (!address || first > UINTPTR_MAX - bytes) return false;
  // The bytes must fit one range. With [0x1000, 0x1800), 8 bytes at 0x17F8 pass and 9 do not.
  for (const auto& [start, end] : ranges_)
    if (first >= start && first + bytes <= end) return true;
  return false;
}

bool LibraryImage::holds_text(const char* text, std::size_t longest) const {
  // The bound is inclusive to leave room for the ending zero: with `longest` 3, "abc" passes
  // because its zero is at index 3. Each byte is shown to lie in the image before it is read.
  for (std::size_t i = 0; i <= longest; ++i) {
    if (!holds(text + i, 1)) return false;
    if (text[i] == 0) return true;
  }
  return false;
}

}  // namespace host
