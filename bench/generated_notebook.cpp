/*
 * Writes a tree of Markdown notes from a fixed random seed and records each note's path, time and
 * size for the benchmarks. The default constructor delegates to the one taking a folder and then
 * marks the tree for removal, which the destructor acts on. Separately, a helper runs ripgrep over
 * a folder as a child process and reduces its exit status to a yes or no.
 */
#include "generated_notebook.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t NOTE_SIZE = 5'000; // about 50 MB in all

char const* const WORDS[] {
    "garden", "plan", "meeting", "budget", "idea", "review", "draft", "travel", "book", "music",
    "project", "launch", "weekly", "notes", "research", "design", "kitchen", "river", "Übersicht", "café",
};
char const* const TAGS[] { "#work", "#home", "#projects/garden", "#reading", "#later", "#2024-05" };

std::string make_note(std::mt19937& random, int number)
{
    std::string note = "# Note " + std::to_string(number) + "\n\n";
    auto word = [&] { return std::string(WORDS[random() % std::size(WORDS)]); };
    while (note.size() < NOTE_SIZE) {
        switch (random() % 6) {
        case 0:
            note += "## " + word() + " " + word() + "\n\n";
            break;
        case 1:
            // Link targets are drawn below NOTE_COUNT, so every link names a note that gets
            // written.
            note += "- [ ] " + word() + " " + word() + " " + TAGS[random() % std::size(TAGS)] + "\n- " + word() + " [[Note " + std::to_string(random() % NOTE_COUNT) + "]]\n\n";
            break;
        case 2:
            note += "```\n#include <" + word() + ">\n```\n\n";
            break;
        default: {
            std::string paragraph;
            // A line ends after every ninth word, four times in 40 words. The last word is
            // followed by a space, which keeps the tag apart from it.
            for (int i = 0; i < 40; ++i)
                paragraph += word() + (i % 9 == 8 ? "\n" : " ");
            paragraph += TAGS[random() % std::size(TAGS)];
            note += paragraph + " see [[Note " + std::to_string(random() % NOTE_COUNT) + "|this]].\n\n";
        }
        }
    }
    return note;
}

}

// The process id in the name keeps runs at the same time in separate folders.
GeneratedNotebook::GeneratedNotebook()
    : GeneratedNotebook(fs::temp_directory_path() / ("tovra-bench-notebook-" + std::to_string(::getpid())))
{
    removed = true;
}

GeneratedNotebook::GeneratedNotebook(fs::path where)
    : folder(std::move(where))
{
    fs::create_directories(folder);
    std::mt19937 random(2024);
    for (int i = 0; i < NOTE_COUNT; ++i) {
        // Note 123 goes to "folder 23"; each folder gets 200 notes.
        auto sub = folder / ("folder " + std::to_string(i % 50));
        fs::create_directories(sub);
        auto path = sub / ("Note " + std::to_string(i) + ".md");
        auto text = make_note(random, i);
        if (i == NOTE_COUNT / 2)
            text += std::string(RARE_LITERAL) + "\n";
        // The temporary stream closes at the end of this statement, so the time read below is that
        // of the finished file.
        std::ofstream(path, std::ios::binary) << text;
        bytes += text.size();
        stamps.push_back({ path, library::DocumentKind::Note, fs::file_time_type::clock::to_sys(fs::last_write_time(path)) });
    }
}

GeneratedNotebook::~GeneratedNotebook()
{
    if (!removed)
        return;
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool run_ripgrep(std::filesystem::path const& folder, std::string_view option, std::string_view literal)
{
    // The views need not end in a null character, so copies are kept until the spawn.
    std::string const folder_text = folder.string();
    std::string const option_text(option);
    std::string const literal_text(literal);
    // The double dash keeps a literal that starts with a dash from being read as an option.
    char const* argv[] = { "rg", "-F", option_text.c_str(), "--", literal_text.c_str(), folder_text.c_str(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    bool started = posix_spawnp(&pid, "rg", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // ripgrep exits with 0 on a match, 1 on none and 2 on an error.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}
