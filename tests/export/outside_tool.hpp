/*
 * Starts a program without a shell, waits for it and returns its exit code with both output
 * streams. The path and file helpers prepare what such a call needs.
 */
#pragma once

// Runs an outside program on an exported file, as the golden checks do with
// pngcheck, qpdf and poppler's tools.

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace test {

struct ToolResult {
    int exit_code { -1 };
    std::string output;
    std::string errors;
};

inline ToolResult run_tool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    // False both when the program could not be started and when it is still running after 60
    // seconds; the exit code then stays -1.
    if (!process.waitForFinished(60000)) {
        result.errors = "did not run: " + process.errorString().toStdString();
        return result;
    }
    // A crashed program has no meaningful exit code, so it gets -1 too.
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

inline QString qpath(std::filesystem::path const& path)
{
    return QString::fromStdString(path.string());
}

inline void write_file(std::filesystem::path const& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}
