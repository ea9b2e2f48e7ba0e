/*
 * Runs the content check over one folder, prints its problems and a closing count, and turns the
 * outcome into an exit status.
 */
#include "app/check_command.hpp"

#include "app/content_check.hpp"

namespace gatefall::cli {

int runCheck(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // With ec given, a path that cannot be examined counts as no folder; status 2 keeps that apart
    // from broken content.
    if (!std::filesystem::is_directory(contentDir, ec)) {
        err << "gatefall: check: no content folder at " << contentDir.string() << "\n";
        return 2;
    }
    ContentCheck check(contentDir);
    const std::vector<ContentProblem> problems = check.checkAll();
    for (const ContentProblem& p : problems) out << p.text() << "\n";
    out << "content: " << check.scenesChecked() << " scenes and " << check.templatesChecked() << " templates checked, ";
    if (problems.empty())
        out << "every join holds\n";
    else
        out << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return problems.empty() ? 0 : 1;
}

}  // namespace gatefall::cli
