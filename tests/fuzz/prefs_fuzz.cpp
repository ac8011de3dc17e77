// Feeds arbitrary bytes to the preference store as its file. The store's contract has no
// exceptions: a file it cannot read is moved aside and the game starts from defaults, so
// any exception escaping Open is a finding, like a crash, undefined behaviour or a leak.
// Whatever Open keeps must survive a save: flushed and opened again, the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "engine/prefs/prefs.h"
#include "fuzz_game.h"
#include "quiet_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QuietErrors quiet;
    // A fresh folder each time: a rejected file is renamed aside next to the store.
    const auto file = FuzzGame::ScratchFolder("prefs") / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs::Open(file);
    // The reads the game makes at start, on whatever types the file gave these keys.
    engine::Prefs::ReadInt("Level", 1);
    engine::Prefs::ReadFloat("Level");
    engine::Prefs::ReadString("CurrentList");
    const std::size_t kept = engine::Prefs::Count();
    if (!engine::Prefs::Flush()) return 0;
    if (!engine::Prefs::Open(file) || engine::Prefs::Count() != kept) std::abort();
    return 0;
}
