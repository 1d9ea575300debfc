// Runs the headless game on one golden script and compares its dumps with the expected ones
// checked in beside it, value by value; or, with --update, writes them.
//
//   golden_replay --crease EXE --script NAME.txt --expected NAME.dumps [--update]
//   golden_replay --dumps FILE --expected NAME.dumps     (compares dumps already made, one
//                                                        JSON object a line)
//
// The game runs as `EXE --headless --script NAME.txt --data-dir <a fresh folder>` plus the
// options of the script's "# Replay: crease ..." line (the line a recording opens with, e.g.
// "--seed 7 --clock 1767225600"), under TZ=UTC. Each dump is flattened to one line per value:
// the dump's number from 1, the value's JSON pointer, the value as JSON:
//   2 /innings/runs 12
// so that a change of play shows in a review as the lines it changes, and a mismatch names
// its first differing key. Exit status: 0 the same, 1 different, 2 the game or a file failed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Line {
    int dump = 0;
    std::string key;
    std::string value;
};

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of the script's "# Replay: crease ..." line after `crease`, without the options
// this tool sets itself (--headless, --script FILE, --data-dir DIR).
std::vector<std::string> replayOptions(const std::string& script) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("Replay: crease ");
        if (line.rfind('#', 0) != 0 || at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 15));
        std::vector<std::string> out;
        for (std::string w; words >> w;) {
            if (w == "--headless") continue;
            if (w == "--script" || w == "--data-dir") {
                words >> w;
                continue;
            }
            out.push_back(w);
        }
        return out;
    }
    return {};
}

// `word` as a shell reads it back; "$(mktemp -d)" stays a substitution for the shell to make.
std::string quoted(const std::string& word) {
    if (word == "$(mktemp -d)" || word.find_first_of(" \t'\"$\\") == std::string::npos) return word;
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string commandLine(const std::vector<std::string>& argv) {
    std::string out = "TZ=UTC";
    for (const std::string& a : argv) out += " " + quoted(a);
    return out;
}

// Runs argv under TZ=UTC, its standard output into `out`, its standard error into the file
// `errPath`. Returns the exit status (-1: it could not run or was killed).
int run(const std::vector<std::string>& argv, const std::string& errPath, std::string& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("TZ", "UTC", 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[65536];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A key as a part of a JSON pointer, with a space written "~2" so that a line's words stay
// apart.
std::string escaped(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else if (c == ' ')
            out += "~2";
        else
            out += c;
    }
    return out;
}

void flatten(const nlohmann::json& value, const std::string& pointer, int dump,
             std::vector<Line>& out) {
    if (value.is_object() && !value.empty()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            flatten(it.value(), pointer + "/" + escaped(it.key()), dump, out);
    } else if (value.is_array() && !value.empty()) {
        for (size_t i = 0; i < value.size(); ++i)
            flatten(value[i], pointer + "/" + std::to_string(i), dump, out);
    } else {
        out.push_back({dump, pointer.empty() ? "/" : pointer, value.dump()});
    }
}

// The game's standard output as lines of values; false (with `error`) when a line is not one
// JSON object.
bool flattenDumps(const std::string& text, std::vector<Line>& out, std::string& error) {
    std::istringstream in(text);
    int dump = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const nlohmann::json state = nlohmann::json::parse(line, nullptr, false);
        if (!state.is_object()) {
            error = "the game printed a line that is not a dump: " + line.substr(0, 120);
            return false;
        }
        flatten(state, "", ++dump, out);
    }
    return true;
}

bool parseExpected(const std::string& text, std::vector<Line>& out, std::string& error) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find(' ');
        const size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        char* end = nullptr;
        const long dump = std::strtol(line.c_str(), &end, 10);
        if (b == std::string::npos || end != line.c_str() + a || dump < 1) {
            error = "line " + std::to_string(number) + " is not 'DUMP KEY VALUE': " + line;
            return false;
        }
        out.push_back({int(dump), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return true;
}

std::string frameOf(const std::vector<Line>& lines, int dump) {
    for (const Line& l : lines)
        if (l.dump == dump && l.key == "/frame") return " (frame " + l.value + ")";
    return "";
}

// Runs the game on the script; its standard output in `output`, the command line that
// reproduces the run in `repro`. False (having said why) when the game could not run or failed.
bool runGame(const std::string& crease, const std::string& scriptPath, std::string& output,
             std::string& repro) {
    bool ok = false;
    const std::string script = readFile(scriptPath, ok);
    if (!ok) {
        std::cerr << "golden_replay: cannot read " << scriptPath << "\n";
        return false;
    }

    std::string pattern =
        (std::filesystem::temp_directory_path() / "crease-golden-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "golden_replay: cannot make a data folder\n";
        return false;
    }
    const std::string data = pattern;
    std::vector<std::string> args = {crease, "--headless", "--script", scriptPath};
    for (const std::string& o : replayOptions(script)) args.push_back(o);
    std::vector<std::string> shown = args;  // what a person types to see the same run
    shown.insert(shown.end(), {"--data-dir", "$(mktemp -d)"});
    args.insert(args.end(), {"--data-dir", data});
    repro = commandLine(shown);
    std::cout << "golden replay: " << repro << "\n";

    const int status = run(args, data + ".log", output);
    std::string log = readFile(data + ".log", ok);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::filesystem::remove(data + ".log", ignored);
    if (status != 0) {
        std::cerr << "golden_replay: the game ended with status " << status << "\n"
                  << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
        return false;
    }

    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string crease, scriptPath, expectedPath, dumpsPath;
    bool update = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--update") {
            update = true;
        } else if (i + 1 < argc && a == "--crease") {
            crease = argv[++i];
        } else if (i + 1 < argc && a == "--script") {
            scriptPath = argv[++i];
        } else if (i + 1 < argc && a == "--expected") {
            expectedPath = argv[++i];
        } else if (i + 1 < argc && a == "--dumps") {
            dumpsPath = argv[++i];
        } else {
            std::cerr << "usage: golden_replay --crease EXE --script NAME.txt --expected "
                         "NAME.dumps [--update]\n"
                         "       golden_replay --dumps FILE --expected NAME.dumps\n";
            return 2;
        }
    }
    std::string output, repro, error;
    if (!dumpsPath.empty() && !expectedPath.empty() && !update) {
        bool ok = false;
        output = readFile(dumpsPath, ok);
        if (!ok) {
            std::cerr << "golden_replay: cannot read " << dumpsPath << "\n";
            return 2;
        }
        scriptPath = dumpsPath;
    } else if (crease.empty() || scriptPath.empty() || expectedPath.empty()) {
        std::cerr << "golden_replay: --crease, --script and --expected are all needed\n";
        return 2;
    } else if (!runGame(crease, scriptPath, output, repro)) {
        return 2;
    }

    std::vector<Line> actual;
    if (!flattenDumps(output, actual, error)) {
        std::cerr << "golden_replay: " << error << "\n";
        return 2;
    }
    if (actual.empty()) {
        std::cerr << "golden_replay: the script made no dump\n";
        return 2;
    }

    if (update) {
        std::ofstream out(expectedPath, std::ios::binary | std::ios::trunc);
        out << "# The dumps of " << std::filesystem::path(scriptPath).filename().string()
            << ", one value a line: the dump's number, its key, its value.\n"
            << "# Written by scripts/golden; a commit that changes play rewrites it and says "
               "why.\n";
        for (const Line& l : actual) out << l.dump << ' ' << l.key << ' ' << l.value << '\n';
        out.close();
        if (!out) {
            std::cerr << "golden_replay: cannot write " << expectedPath << "\n";
            return 2;
        }
        std::cout << "wrote " << expectedPath << " (" << actual.back().dump << " dumps, "
                  << actual.size() << " values)\n";
        return 0;
    }

    std::vector<Line> expected;
    bool ok = false;
    const std::string expectedText = readFile(expectedPath, ok);
    if (!ok) {
        std::cerr << "golden_replay: cannot read " << expectedPath
                  << " (write it with scripts/golden)\n";
        return 2;
    }
    if (!parseExpected(expectedText, expected, error)) {
        std::cerr << "golden_replay: " << expectedPath << ": " << error << "\n";
        return 2;
    }

    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i].dump == actual[i].dump &&
           expected[i].key == actual[i].key && expected[i].value == actual[i].value)
        ++i;
    if (i == expected.size() && i == actual.size()) {
        std::cout << "the same " << actual.back().dump << " dumps (" << actual.size()
                  << " values)\n";
        return 0;
    }

    std::cout << "PLAY CHANGED in " << scriptPath << "\n";
    if (i < expected.size() && i < actual.size() && expected[i].dump == actual[i].dump &&
        expected[i].key == actual[i].key) {
        std::cout << "  dump " << actual[i].dump << frameOf(actual, actual[i].dump)
                  << ", first differing key " << actual[i].key << ":\n"
                  << "    expected " << expected[i].value << "\n"
                  << "    got      " << actual[i].value << "\n";
    } else {
        const Line* e = i < expected.size() ? &expected[i] : nullptr;
        const Line* a = i < actual.size() ? &actual[i] : nullptr;
        const int dump = e ? e->dump : a->dump;
        std::cout << "  dump " << dump << frameOf(e ? expected : actual, dump)
                  << ", the keys part at:\n"
                  << "    expected " << (e ? std::to_string(e->dump) + " " + e->key : "no more")
                  << "\n"
                  << "    got      " << (a ? std::to_string(a->dump) + " " + a->key : "no more")
                  << "\n";
    }
    if (!repro.empty()) std::cout << "Reproduce: " << repro << "\n";
    std::cout << "If the change of play is meant, rewrite the golden dumps with scripts/golden "
                 "and commit them with the change, saying why in its message.\n";
    return 1;
}
