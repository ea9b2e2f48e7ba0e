// The script that writes the campaign's scenes and the test arenas from its tables: the
// shipped content is what it writes, a hand edit of a written file is named by its check
// mode and undone by a run, and a roster row that disagrees with its template (an attack
// record or a look misspelt on either side, a letter no unit has) stops it with the file
// and the name, before it has written anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace campaignscripttest {

namespace fs = std::filesystem;
using testsupport::quote;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// The real working tree. Tests that change anything work on a copy made from it; only the
// `--check` run is pointed here directly.
const fs::path kRepo = fs::path(GATEFALL_TEST_DIR) / "..";

// The shell exits with 0 only when it finds `python3`, and the redirection keeps the path it
// prints out of the test output.
bool HavePython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Captures both streams through files in `scratch`, which each run overwrites, so the outcome
// carries their text rather than their paths. `args` goes to the shell unquoted: an empty string
// adds no argument, and words separated by spaces become separate ones. Standard input is empty,
// so a script that tried to read it would not hang the test.
Outcome RunScript(const fs::path& root, const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    const std::string cmd = "python3 " + quote((root / "scripts" / "campaign.py").string()) + " " + args + " >" +
                            quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    const int raw = std::system(cmd.c_str());
    // A shell that did not exit normally gives -1, which matches neither the 0 nor the 1 the tests
    // expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

// Every file under the folder, by its path there, as its text.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    // Paths are kept relative so that two snapshots compare by path and text: a file added,
    // removed or altered makes them unequal. Folders are left out, and a file rewritten with the
    // same bytes looks unchanged.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = readFile(e.path());
    return out;
}

// A copy of the repository's script and content to spoil one file of.
class CampaignScript : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp returns at once and keeps the test body from running, so no test meets a
        // half-made copy.
        if (!HavePython()) GTEST_SKIP() << "python3 is not installed; the campaign script cannot run here";
        // Makes `repo` and `scripts` together; the copies below need their parent folder to be
        // there already.
        fs::create_directories(root() / "scripts");
        for (const char* f : {"campaign.py", "items.py"})
            fs::copy_file(kRepo / "scripts" / f, root() / "scripts" / f);
        fs::copy(kRepo / "content", root() / "content", fs::copy_options::recursive);
    }
    // One level below the temporary folder, so that the captured `stdout` and `stderr` files lie
    // beside the copied repository and not in it.
    fs::path root() const { return dir_ / "repo"; }
    fs::path scratch() const { return dir_.path(); }
    // Replaces the first `from` in the file with `to`; the test fails if there is none.
    void spoil(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path p = root() / file;
        std::string text = readFile(p);
        const std::size_t at = text.find(from);
        // Guards against a search text that has drifted from the shipped files, which would leave
        // the copy unspoilt. The assertion returns from this method only; the calling test carries
        // on, already marked as failed.
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        writeFile(p, text);
    }
    // GoogleTest builds a new fixture for each test, so every test spoils its own copy.
    TempDir dir_{"gatefall-campaign"};
};

TEST_F(CampaignScript, TheShippedContentIsWhatItWrites) {
    const Outcome r = RunScript(kRepo, "--check", scratch());
    EXPECT_EQ(0, r.status) << r.out << r.err << "run python3 scripts/campaign.py and commit what it writes";
    EXPECT_NE(r.out.find("content/ is what scripts/campaign.py writes"), std::string::npos) << r.out;
}

TEST_F(CampaignScript, AHandEditOfAWrittenFileIsNamedByTheCheckAndUndoneByARun) {
    // Read before the spoiling, as the text the run has to restore.
    const std::string shipped = readFile(root() / "content/scenes/arena-horde.json");
    spoil("content/scenes/arena-horde.json", "\"damage\": 4,", "\"damage\": 40,");

    const std::map<std::string, std::string> before = Snapshot(root() / "content");
    const Outcome checked = RunScript(root(), "--check", scratch());
    EXPECT_EQ(1, checked.status) << checked.out << checked.err;
    // The whole output is compared, not a part of it, so naming a second file would fail too.
    EXPECT_EQ("content/scenes/arena-horde.json differs from what scripts/campaign.py writes\n", checked.out);
    EXPECT_EQ(before, Snapshot(root() / "content")) << "the check wrote a file";

    const Outcome written = RunScript(root(), "", scratch());
    EXPECT_EQ(0, written.status) << written.out << written.err;
    // Only the spoilt file is reported: files that already hold the right text are not announced
    // as written.
    EXPECT_EQ("wrote content/scenes/arena-horde.json\n", written.out);
    EXPECT_EQ(shipped, readFile(root() / "content/scenes/arena-horde.json"));
}

// Replaces every `from` in the text with `to`.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, since an empty text is found everywhere and the loop would
    // not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Moves on by one character, so overlapping matches count: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A second caster firing the sorcerer's dart writes no record of its own: the dart's is in
// the sorcerer's row, and a land that brings the second caster without the sorcerer gets it.
TEST_F(CampaignScript, AShotTwoKindsFireHasItsRecordInOneRowAndComesWithEither) {
    const fs::path c = root() / "content";
    // The full names are replaced, not just the part they share with the dart, so the copy still
    // fires `DardoObsidiana`.
    writeFile(c / "templates/hechicero_dos.json",
              Renamed(Renamed(readFile(c / "templates/hechicero_obsidiana.json"), "HechiceroObsidiana", "HechiceroDos"),
                      "hechicero_obsidiana", "hechicero_dos"));
    fs::copy_file(c / "animations/hechicero_obsidiana.json", c / "animations/hechicero_dos.json");
    const std::string sorcerer = "\"ataques\": [ataque(\"DardoObsidiana\", 5, 7)]},\n";
    // The new row goes in right after the sorcerer's, with an empty `ataques`.
    spoil("scripts/campaign.py", sorcerer,
          sorcerer + "    {\"clave\": \"D\", \"template\": \"hechicero_dos\", \"look\": \"meshes/hechicero_dos\", "
                     "\"horda\": 5, \"descripcion\": \"a second caster\", \"ataques\": []},\n");
    // `vida` is part of the search because another land has the same mix, and the first match
    // would be taken. The guard below has to change as well: the script refuses a guard with a
    // unit its land does not mix.
    spoil("scripts/campaign.py", "\"mezcla\": \"JCGS\", \"vida\": 2.5,", "\"mezcla\": \"JCGD\", \"vida\": 2.5,");
    spoil("scripts/campaign.py", "\"guardia\": {\"G\": 2, \"S\": 2, \"J\": 1}", "\"guardia\": {\"G\": 2, \"D\": 2, \"J\": 1}");

    const Outcome r = RunScript(root(), "", scratch());
    ASSERT_EQ(0, r.status) << r.out << r.err;
    const std::string tierra = readFile(c / "scenes/mictlan.json");
    EXPECT_EQ(0u, Count(tierra, "\"template\": \"hechicero_obsidiana\"")) << "the land no longer brings the sorcerer";
    EXPECT_EQ(1u, Count(tierra, "\"ControladorGame/AtaquesEnemigos/DardoObsidiana\""));
    EXPECT_EQ(1u, Count(tierra, "\"nombre\": \"DardoObsidiana\""));
    // The horde arena brings both casters, so here a record written once per caster would show up
    // as two.
    const std::string horda = readFile(c / "scenes/arena-horde.json");
    EXPECT_EQ(1u, Count(horda, "\"template\": \"hechicero_dos\""));
    EXPECT_EQ(1u, Count(horda, "\"nombre\": \"DardoObsidiana\"")) << "one record for both casters";
    // Five kinds make rounds of 1, 0, 3, 2, 4; three rounds give 15 entries, with the new kind 4
    // closing each.
    EXPECT_NE(horda.find("\"tipos\": [1, 0, 3, 2, 4, 1, 0, 3, 2, 4, 1, 0, 3, 2, 4]"), std::string::npos)
        << "three of the new kind, last in each round";
}

// One disagreement each between the roster and the content, and what the script says of it.
struct Spoil {
    const char* what;
    const char* file;
    // Must occur in `file`; only its first occurrence is replaced, which decides the land or row
    // that is spoilt.
    const char* from;
    const char* to;
    const char* said;  // a part of what it prints
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside `Spoil`. Without it
// a row would be printed as raw bytes.
void PrintTo(const Spoil& s, std::ostream* os) { *os << s.what; }

// Either side of a pair may be the spoilt one, and the script's hint simply offers the other
// side's spelling: with the template's mesh changed to `guardian_pierda`, it suggests that name
// for the roster's correct `guardian_piedra`. In the last row the mix loses J while the guard
// still asks for two of it.
const Spoil kSpoils[] = {
    {"an attack object renamed in its template", "content/templates/guerrero_jaguar.json",
     "\"name\": \"GolpeJaguar\"", "\"name\": \"GolpeJaguarr\"",
     "templates/guerrero_jaguar.json: object 'GuerreroJaguar/Ataques/GolpeJaguarr': 'GolpeJaguarr' is an attack "
     "object with no record in the roster's row of guerrero_jaguar (did you mean GolpeJaguar?)"},
    {"an attack record misspelt in its row", "scripts/campaign.py", "ataque(\"ZarpazoCoyote\"",
     "ataque(\"ZarpazoCoyot\"",
     "the roster's row of corredor_coyote: its attack record ZarpazoCoyot is no attack object of "
     "templates/corredor_coyote.json or of a shot it fires (did you mean ZarpazoCoyote?)"},
    {"a shot the unit fires renamed", "content/templates/dardo_obsidiana.json", "\"name\": \"DardoObsidiana\"",
     "\"name\": \"DardoObsidiano\"",
     "templates/dardo_obsidiana.json: object 'DardoObsidiano': 'DardoObsidiano' is an attack object with no record "
     "in the roster's row of hechicero_obsidiana"},
    {"a boss's attack record misspelt in its row", "scripts/campaign.py", "ataque(\"EmbestidaMictlan\"",
     "ataque(\"EmbestidaMictlam\"",
     "its attack record EmbestidaMictlam is no attack object of templates/jefe_mictlan.json"},
    {"a look its template does not draw", "content/templates/guardian_piedra.json", "\"meshes/guardian_piedra\"",
     "\"meshes/guardian_pierda\"",
     "the roster's row of guardian_piedra: its look meshes/guardian_piedra is no mesh of "
     "templates/guardian_piedra.json (did you mean meshes/guardian_pierda?)"},
    {"a template the roster names and content lacks", "scripts/campaign.py", "\"template\": \"hechicero_obsidiana\"",
     "\"template\": \"hechicero_obsidian\"",
     "the roster names the template hechicero_obsidian, and there is no templates/hechicero_obsidian.json"},
    {"a land's mix naming no unit", "scripts/campaign.py", "\"mezcla\": \"JCGS\"", "\"mezcla\": \"JCGX\"",
     "no unit of the roster has the letter X"},
    {"a land's mix of more kinds than its waves weigh", "scripts/campaign.py", "\"mezcla\": \"JCGS\"",
     "\"mezcla\": \"JCGSC\"", "the land selva mixes 5 units (`mezcla`), and its waves weigh 4 kinds"},
    {"a boss's guard naming no unit", "scripts/campaign.py", "\"guardia\": {\"J\": 2}", "\"guardia\": {\"K\": 2}",
     "no unit of the roster has the letter K"},
    {"a boss's guard of a unit the land does not mix", "scripts/campaign.py", "\"mezcla\": \"JCGS\"",
     "\"mezcla\": \"CCGS\"",
     "the land selva's boss guard (`guardia`) brings GuerreroJaguar, which its mix CCGS (`mezcla`) has not"},
};

// `CampaignScript` is already a test class, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class CampaignScriptSpoilt : public CampaignScript, public ::testing::WithParamInterface<Spoil> {};

TEST_P(CampaignScriptSpoilt, StopsNamingTheFileAndTheNameAndWritesNothing) {
    const Spoil& s = GetParam();
    spoil(s.file, s.from, s.to);
    // Taken after the spoiling, so that only what the run itself changes can make a difference.
    const std::map<std::string, std::string> before = Snapshot(root() / "content");
    const Outcome r = RunScript(root(), "", scratch());
    EXPECT_EQ(1, r.status) << r.out << r.err;
    EXPECT_NE(r.err.find(s.said), std::string::npos) << r.err;
    // Written files are announced on standard output and complaints go to standard error, so any
    // text here means writing had begun before the stop.
    EXPECT_EQ("", r.out) << "it wrote a file";
    EXPECT_EQ(before, Snapshot(root() / "content"));
}

// Each row becomes a test of its own, numbered by its place in the table, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Roster, CampaignScriptSpoilt, ::testing::ValuesIn(kSpoils));

}  // namespace campaignscripttest
