/*
 * Carries out the words after "save": run picks the subcommand, refuses surplus arguments before
 * the store is touched, and hands over to show, exportar, importar or reset. Show, export and
 * import work on the one text under kClaveDatos, while reset empties the whole store. Results go
 * to out, refusals to err, and the returned int is the exit status. Import checks the new text
 * before it changes anything, then backs up, sets and flushes in that order. A StoreError thrown
 * on the way is turned into status 1 in runSaveCommand. Separately, reportRepair tells what a
 * mended store got back.
 */
#include "app/save_command.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/whole_file.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: gatefall save show | export [FILE] | import FILE | reset --yes";

// Goes through the JSON number writer, which appends to the string it is given, so coins and stats
// are spelled the way that writer spells numbers.
std::string numero(float f) {
    std::string s;
    engine::json::writeNumber(s, f);
    return s;
}

// Columns line up by characters, not bytes: item names may carry accents.
std::size_t anchura(std::string_view s) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is the two bytes C3
    // A9, and only C3 adds one. A combining accent still counts as a character of its own.
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// An unlisted number is shown rather than refused, so 7 prints as "locale 7 (unknown)" and the
// rest of the record can still be read.
std::string idioma(int lenguaje) {
    switch (lenguaje) {
        case -1: return "not chosen";
        case 0: return "English";
        case 1: return "Spanish";
        default: return "locale " + std::to_string(lenguaje) + " (unknown)";
    }
}

// The member pointer lets one table drive both the equipment list and the inventory's last column:
// r.*campo reads that slot's item id from a record.
struct Ranura {
    const char* etiqueta;  // shown in the equipment list
    const char* corto;     // shown in the inventory's equipped column
    int DatosGuardados::*campo;
};

// The order here is the order of the printed equipment list, and of the names when one item fills
// several slots.
constexpr Ranura kRanuras[] = {
    {"Weapon", "weapon", &DatosGuardados::idArma},         {"Helmet", "helmet", &DatosGuardados::idCasco},
    {"Chest piece", "chest", &DatosGuardados::idPecho},    {"Trousers", "trousers", &DatosGuardados::idPants},
    {"Gloves", "gloves", &DatosGuardados::idGuantes},      {"Boots", "boots", &DatosGuardados::idBotas},
    {"Ring", "ring", &DatosGuardados::idAnillo},           {"Necklace", "necklace", &DatosGuardados::idCollar},
    {"Dog collar", "dog collar", &DatosGuardados::idCollarXolot},
};

// The first pass finds each column's widest cell, the second pads to it. The size of derecha sets
// the number of columns, so no row may have more cells than it; a shorter row is fine. A true
// entry puts the padding in front: "7" under the heading "ID" becomes " 7".
void tabla(std::ostream& out, const std::vector<std::vector<std::string>>& filas, const std::vector<bool>& derecha) {
    std::vector<std::size_t> ancho(derecha.size(), 0);
    for (auto& f : filas)
        for (std::size_t c = 0; c < f.size(); ++c) ancho[c] = std::max(ancho[c], anchura(f[c]));
    for (auto& f : filas) {
        std::string line = "  ";
        for (std::size_t c = 0; c < f.size(); ++c) {
            // Cannot wrap below zero, as ancho[c] is the maximum over these same cells.
            std::string pad(ancho[c] - anchura(f[c]), ' ');
            if (c) line += "  ";
            line += derecha[c] ? pad + f[c] : f[c] + pad;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

// No record, or an empty one, is a normal answer with status 0; only text that LeerDatos cannot
// read gives status 1.
int show(engine::KeyValueStore& store, std::ostream& out, std::ostream& err) {
    std::optional<std::string> text = store.get(kClaveDatos);
    if (!text || text->empty()) {
        out << "There is no saved game yet.\n";
        return 0;
    }
    LecturaDatos lectura = LeerDatos(*text);
    if (!lectura.ok()) {
        err << "save show: the saved game cannot be read: " << lectura.error << '\n';
        return 1;
    }
    // The record as the game holds it after loading: a freshly made store object's
    // values, overwritten by whatever the text has.
    const DatosGuardados& r = lectura.datos;

    struct Item {
        std::size_t entrada;
        SlotInfo info;
    };
    std::vector<Item> items;
    // Entries that do not parse are set aside with their index, counted from 0, and printed after
    // the table, so one bad entry does not hide the others.
    std::vector<std::string> malas;
    for (std::size_t i = 0; i < r.listInventario.size(); ++i) {
        std::string why;
        if (auto s = SlotInfo::FromJson(std::string_view(r.listInventario[i]), &why))
            items.push_back({i, std::move(*s)});
        else
            malas.push_back("  entry " + std::to_string(i) + " is not an item and is skipped: " + why);
    }
    // Ids are unique; were they not, the game would take the last entry with the id.
    std::unordered_map<int, const SlotInfo*> porId;
    porId.reserve(items.size());
    // The map holds pointers into items, so items must not grow or be reordered from here on.
    // Assigning through [] lets a later entry with the same id replace an earlier one.
    for (const Item& it : items) porId[it.info.id] = &it.info;
    auto buscar = [&](int id) -> const SlotInfo* {
        auto found = porId.find(id);
        return found == porId.end() ? nullptr : found->second;
    };

    std::vector<std::vector<std::string>> resumen = {
        {"Coins", numero(r.monedas)},
        {"Potions", std::to_string(r.pocionHP)},
        {"Lives", std::to_string(r.vidas)},
        {"Highest map", std::to_string(r.mapas)},
        {"Language", idioma(r.lenguaje)},
    };
    out << "Saved game\n";
    tabla(out, resumen, {false, false});

    std::vector<std::vector<std::string>> equipo;
    for (const Ranura& ranura : kRanuras) {
        const int id = r.*ranura.campo;
        std::string valor;
        // An id of -1 means the slot is empty. Any other id that finds no readable item is still
        // printed, so a dangling reference stays visible.
        if (id == -1) valor = "-";
        else if (const SlotInfo* s = buscar(id)) valor = s->nombre + " (id " + std::to_string(id) + ")";
        else valor = "id " + std::to_string(id) + ", not in the inventory";
        equipo.push_back({ranura.etiqueta, valor});
    }
    out << "\nEquipped\n";
    tabla(out, equipo, {false, false});

    out << '\n';
    // Counts readable items only: an inventory whose entries all failed to parse is reported as
    // empty here, with the reasons following below.
    if (items.empty()) {
        out << "Inventory: empty (the game sets up a new game at its next start, keeping this record as a "
               "backup)\n";
    } else {
        out << "Inventory: " << items.size() << (items.size() == 1 ? " item\n" : " items\n");
        std::vector<std::vector<std::string>> filas = {
            {"ID", "TYPE", "NAME", "LEVEL", "TIER", "STATS PER LEVEL", "EQUIPPED"}};
        for (const Item& it : items) {
            const SlotInfo& s = it.info;
            std::string stats = s.stat1Name + " " + numero(s.stat1) + ", " + s.stat2Name + " " + numero(s.stat2);
            std::string puesto;
            // The game counts an item as worn through the equip ids alone, by the item
            // the id finds: with duplicated ids only the last entry is worn.
            if (buscar(s.id) == &s) {
                // No break after a match: an id found in two slots is listed under both, as in
                // "ring, necklace".
                for (const Ranura& ranura : kRanuras)
                    if (r.*ranura.campo == s.id) puesto += (puesto.empty() ? "" : ", ") + std::string(ranura.corto);
            }
            filas.push_back({std::to_string(s.id), s.type, s.nombre, std::to_string(s.lvl), std::to_string(s.tier),
                             stats, puesto});
        }
        // The numeric columns ID, LEVEL and TIER are aligned to the right. This list needs one
        // entry for each heading above.
        tabla(out, filas, {true, false, false, true, true, false, false});
    }
    for (auto& m : malas) out << m << '\n';
    return 0;
}

// Writes into a device or a pipe that is already there, as a shell's redirection does.
bool escribirA(const fs::path& path, std::string_view text, std::string& error) {
    // Without O_CREAT or O_TRUNC, this opens only what already exists. O_NOCTTY keeps a terminal
    // from becoming the process's controlling one. Opening a pipe waits until something opens it
    // for reading.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The caller judged the path by name, and the name may lead elsewhere by now. fstat asks about
    // the descriptor that was really opened, before the first byte goes out.
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        error = "cannot write '" + path.string() + "': it changed while it was being opened; nothing was written";
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // One write may take only part of the text: if 4096 of 10000 bytes go through, done
        // becomes 4096 and the next round offers the remaining 5904.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal that interrupts the call before anything was written is no failure; the same
        // piece is offered again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The code is saved before close, which may overwrite errno. A write that returns 0
            // sets no errno, so EIO stands in for it.
            const int code = n < 0 ? errno : EIO;
            ::close(fd);
            error = "cannot write '" + path.string() + "': " + std::strerror(code);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some write errors are reported only at close, so success is declared after it.
    if (::close(fd) != 0) {
        error = "cannot write '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// 'path', built in place: GCC 12 misreports "'" + string at -O3 (-Wrestrict).
std::string citado(const fs::path& path) {
    std::string s = path.string();
    s.insert(0, 1, '\'');
    s += '\'';
    return s;
}

// What is at the path decides how the text goes there. A new name or a regular file:
// written beside and renamed into place. A terminal, another character device or a
// pipe: written through, never replaced. A symbolic link is never replaced either: to
// a device or a pipe it is written through, to a regular file the file it leads to is
// replaced whole; one that leads nowhere is refused. Anything else (a folder, a block
// device, a socket) is refused.
bool exportarA(const fs::path& path, std::string_view text, std::string& error) {
    struct stat st {};
    // lstat describes a link itself, not what it leads to; that is how a link is told apart from a
    // file below.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return writeWholeFile(path, text, true, std::nullopt, error);
        error = "cannot write '" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    fs::path destino = path;
    if (S_ISLNK(st.st_mode)) {
        // Refills st with what the link leads to, so the checks after this block judge the target
        // and no longer the link.
        if (::stat(path.c_str(), &st) != 0) {
            error = citado(path) + " is a symbolic link that leads nowhere (" + std::strerror(errno) +
                    "); nothing was written";
            return false;
        }
        std::error_code ec;
        // Replacing by rename at the link's own path would replace the link, so a regular target
        // is named by its resolved path. For a device or a pipe the path is kept, since open
        // follows the link, and ec stays clear.
        if (S_ISREG(st.st_mode)) destino = fs::canonical(path, ec);
        if (ec) {
            error = "cannot follow the symbolic link '" + path.string() + "': " + ec.message();
            return false;
        }
    }
    // The mask keeps the nine permission bits and drops the file type and special bits: a mode of
    // 0100644 is passed on as 0644.
    if (S_ISREG(st.st_mode)) return writeWholeFile(destino, text, false, st.st_mode & 0777, error);
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return escribirA(path, text, error);
    const char* what = S_ISDIR(st.st_mode) ? "a folder" : S_ISBLK(st.st_mode) ? "a block device"
                       : S_ISSOCK(st.st_mode)                                ? "a socket"
                                                                             : "not a file";
    error = citado(path) + " is " + what + "; export to a file, a new name, a terminal or a pipe; nothing was written";
    return false;
}

// args[0] is the word "export", so a size of 1 means no FILE was given. Only a missing record is
// refused; a stored empty text is exported as it is.
int exportar(const std::vector<std::string>& args, engine::KeyValueStore& store, std::ostream& out,
             std::ostream& err) {
    std::optional<std::string> text = store.get(kClaveDatos);
    if (!text) {
        err << "save export: there is no saved game to export\n";
        return 1;
    }
    if (args.size() == 1) {
        // The stored bytes go out with no newline or message added, so redirected output can be
        // imported again unchanged.
        out << *text;
        // Buffered output may fail only when it is pushed out, so the stream is checked after the
        // flush.
        out.flush();
        if (!out) {
            err << "save export: cannot write to standard output; the saved game was not exported\n";
            return 2;
        }
        return 0;
    }
    std::string error;
    if (!exportarA(args[1], *text, error)) {
        err << "save export: " << error << '\n';
        return 2;
    }
    out << "Exported the saved game (" << text->size() << " bytes) to " << args[1] << '\n';
    return 0;
}

// Both refusals, for an unreadable file and for text that is no saved game, come before the first
// store call, which is what lets them promise that nothing was changed.
int importar(const std::string& file, engine::KeyValueStore& store, std::ostream& out, std::ostream& err) {
    WholeFile read = readWholeFile(file, kMaximoDatos, "a saved game");
    if (!read.text) {
        err << "save import: " << read.error << '\n';
        return 2;
    }
    const std::string* text = &*read.text;
    if (std::optional<std::string> why = ValidarDatos(*text)) {
        err << "save import: '" << file << "' is not a saved game, nothing was changed: " << *why << '\n';
        return 2;
    }
    std::string previo;
    // The old text is backed up before set overwrites it. Missing or empty text gets no backup,
    // and previo then stays empty, which selects the closing message.
    if (std::optional<std::string> actual = store.get(kClaveDatos); actual && !actual->empty())
        previo = GuardarBackup(store, *actual);
    store.set(kClaveDatos, *text);
    store.flush();  // the line below says it is done: only once it is on the disk
    out << "Imported " << file << " as the saved game (" << text->size() << " bytes); ";
    if (previo.empty()) out << "there was no saved game before.\n";
    else out << "the saved game it replaced is kept under " << previo << ".\n";
    return 0;
}

int reset(engine::KeyValueStore& store, std::ostream& out) {
    // Counted before the removal, as afterwards there would be nothing left to count.
    const std::size_t n = store.keys().size();
    store.removeAll();
    store.flush();
    out << "Deleted every key of the store (" << n << (n == 1 ? " key" : " keys")
        << "), the saved game and its backups included.\n";
    return 0;
}

int run(const std::vector<std::string>& args, engine::KeyValueStore& store, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "save: a subcommand is needed; " << kUsage << '\n';
        return 2;
    }
    const std::string& sub = args[0];
    // Returns true when it has refused the command. The allowed number includes the subcommand
    // itself: for "show x" there are 2 words and 1 is allowed, so args[1], "x", is named as the
    // surplus one.
    auto extra = [&](std::size_t allowed) {
        if (args.size() <= allowed) return false;
        err << "save " << sub << ": unexpected argument '" << args[allowed] << "'; " << kUsage << '\n';
        return true;
    };
    if (sub == "show") {
        if (extra(1)) return 2;
        return show(store, out, err);
    }
    if (sub == "export") {
        if (extra(2)) return 2;
        return exportar(args, store, out, err);
    }
    if (sub == "import") {
        if (args.size() < 2) {
            err << "save import: the file to import is missing; " << kUsage << '\n';
            return 2;
        }
        if (extra(2)) return 2;
        return importar(args[1], store, out, err);
    }
    if (sub == "reset") {
        // A bare reset gets its own message, saying what would be lost, and deletes nothing.
        if (args.size() == 1) {
            err << "save reset: this deletes the saved game and every backup; confirm with 'gatefall save reset "
                   "--yes'\n";
            return 2;
        }
        // The second word is checked before the count, so "reset foo bar" complains about "foo"
        // and "reset --yes bar" about "bar".
        if (args[1] != "--yes") {
            err << "save reset: unexpected argument '" << args[1] << "'; " << kUsage << '\n';
            return 2;
        }
        if (extra(2)) return 2;
        return reset(store, out);
    }
    err << "save: unknown subcommand '" << sub << "'; " << kUsage << '\n';
    return 2;
}

}  // namespace

// Prints nothing when the store needed no mending. Otherwise the line is built in pieces, each
// optional part opening with its own "; ", and only the last statement ends it. Whether the saved
// game survived is asked of the store as it is now, after the repair.
void reportRepair(engine::SqliteStore& store, std::ostream& err) {
    const std::optional<engine::StoreRepair>& r = store.repair();
    if (!r) return;
    err << "gatefall: the save file " << store.path().string() << " was damaged and has been mended: "
        << r->keysRecovered << (r->keysRecovered == 1 ? " entry" : " entries") << " recovered"
        << (store.has(kClaveDatos) ? ", the saved game among them" : ", but not the saved game");
    if (r->rowsLost > 0) err << "; " << r->rowsLost << (r->rowsLost == 1 ? " entry" : " entries") << " could not be read";
    if (r->moreMayBeLost) err << "; part of the file could not be read at all";
    if (!r->olderCopies.empty()) {
        err << "; older values of entries found twice are kept under";
        for (const std::string& key : r->olderCopies) err << ' ' << key;
    }
    err << "; the damaged file is kept as " << r->damagedCopy.string();
    if (!r->damagedLogCopy.empty()) err << " with its log " << r->damagedLogCopy.string();
    err << '\n';
}

// Only StoreError is caught here; any other exception passes on to the caller.
int runSaveCommand(const std::vector<std::string>& args, engine::KeyValueStore& store, std::ostream& out,
                   std::ostream& err) {
    try {
        return run(args, store, out, err);
    } catch (const engine::StoreError& e) {
        err << "save: the store failed: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace gatefall::cli
