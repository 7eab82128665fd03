/*
 * Turns image files, pasted paths and clipboard pixels into relative link texts for a note,
 * copying only what does not already lie below the note's folder. copy_images and the clipboard
 * job both store through save_attachment, which cleans the name and tries numbered candidates
 * until one is created or already holds the same bytes. These functions do blocking disk work, so
 * the task functions hand them to run_blocking, which puts the links or the error's text into a
 * NoteMessage. Nothing is remembered between calls: name clashes are settled by the file system's
 * exclusive create.
 */
#include "note/attach.hpp"

#include "note/message.hpp"
#include "note/page/image_path.hpp"
#include "png/encode.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

#include <array>
#include <algorithm>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace note::attach {

namespace {

// The extension after the last ".", lower-cased; none for a name without a "."
// or whose only "." begins it.
std::optional<std::string> extension_of(std::string const& name)
{
    // "a.b.PNG" gives "png", ".png" gives none, and "photo." gives an empty extension, which is
    // not among the image extensions.
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = unicode::chars::ascii_lower(c);
    return ext;
}

// The part extension_of leaves over: "a.b.png" gives "a.b", while ".png" has its only dot in front
// and stays whole.
std::string stem_of(std::string const& name)
{
    // The last dot of ".." is at index 1, so without this test the stem would come out as ".".
    if (name == "..")
        return name;
    std::size_t const dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

// Letters and digits of any script, "_" and "." stay; every run of anything else
// becomes one "-"; "-" and "." leave both ends.
std::string clean_stem(std::string_view stem)
{
    // "My photo (1)" becomes "My-photo-1-" in the loop and "My-photo-1" after the ends are cut.
    std::string out;
    for (std::size_t at = 0; at < stem.size();) {
        unicode::chars::Decoded const d = unicode::chars::decode(stem, at);
        // A bidi control is dropped: it would make the name read as another.
        bool const dropped = unicode::is_bidi_control(d.ch);
        // The original bytes are copied, so a character of several bytes stays whole. A dropped
        // control adds no "-" either: the letters on its two sides end up next to each other.
        if (unicode::chars::is_alphanumeric(d.ch) || d.ch == '_' || d.ch == '.')
            out.append(stem.substr(at, d.len));
        else if (!dropped && (out.empty() || out.back() != '-'))
            out += '-';
        at += d.len;
    }
    // A stem of nothing but punctuation, such as "..", has nothing left and becomes "image".
    // Cutting leading dots also keeps a saved file from being a hidden one.
    std::size_t const first = out.find_first_not_of("-.");
    if (first == std::string::npos)
        return "image";
    return out.substr(first, out.find_last_not_of("-.") - first + 1);
}

std::string error_text(std::error_code const& e)
{
    return e.message();
}

base::Result<std::string, std::string> read_all(Path const& path)
{
    // O_CLOEXEC keeps the descriptor from being inherited by a program started while the file is
    // open.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return base::Err { error_text(std::error_code(errno, std::generic_category())) };
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t const n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is kept before close, which may overwrite it.
            int const failure = errno;
            ::close(fd);
            return base::Err { error_text(std::error_code(failure, std::generic_category())) };
        }
        // A read of 0 bytes is the end of the file.
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Exists is an answer, not an error: save_attachment then compares the bytes or goes on to the
// next number.
enum class Created : std::uint8_t { Written, Exists };

// Creates the file only when no file of that name exists, so that no saved
// attachment is ever overwritten, and makes the bytes durable before answering.
base::Result<Created, std::string> create_exclusive(Path const& path, std::string_view content)
{
    // With O_EXCL the test for the name and the creation are one step, so two savers cannot both
    // take the same name.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return Created::Exists;
        return base::Err { error_text(std::error_code(errno, std::generic_category())) };
    }
    std::size_t done = 0;
    int failure = 0;
    while (done < content.size()) {
        // write may accept fewer bytes than it was offered, so each round goes on from where the
        // last one stopped.
        ssize_t const n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Errors that show only when the data reaches the disk are caught here; after a failed write
    // the first error is kept instead.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    // A partly written file is removed, or it would hold the name with incomplete bytes. An error
    // of the removal is ignored so that the caller hears the cause, not its consequence.
    if (failure != 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return base::Err { error_text(std::error_code(failure, std::generic_category())) };
    }
    return Created::Written;
}

Path note_folder(Path const& note)
{
    // A bare "note.md" has an empty parent path; "." names the current directory in its place.
    Path folder = note.parent_path();
    return folder.empty() ? Path(".") : folder;
}

// The path below the folder, when every remaining component is a plain name.
std::optional<Path> inside(Path const& folder, Path const& path)
{
    // Comparing whole components keeps "/notes2/a.png" out of "/notes", which a comparison of text
    // prefixes would let in. The test is on names alone: symbolic links are not resolved.
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (p == path.end() || *f != *p)
            return std::nullopt;
    }
    Path rest;
    for (; p != path.end(); ++p) {
        // "/notes/../a.png" begins with the folder's components and yet lies outside it. Such a
        // path gives none, and copy_images then copies the file instead of linking it.
        if (*p == "." || *p == ".." || p->has_root_name() || p->has_root_directory() || p->empty())
            return std::nullopt;
        rest /= *p;
    }
    // Nothing remains when the path is the folder itself.
    if (rest.empty())
        return std::nullopt;
    return rest;
}

}

bool is_image(Path const& path)
{
    // Only the name is judged; the file is neither opened nor required to exist. A path that ends
    // in "/" has an empty file name and is no image.
    std::string const name = path.filename().string();
    if (name.empty() || name == "..")
        return false;
    auto const ext = extension_of(name);
    return ext && std::find(IMAGE_EXTENSIONS.begin(), IMAGE_EXTENSIONS.end(), *ext) != IMAGE_EXTENSIONS.end();
}

std::string relative_link(Path const& relative)
{
    std::string joined;
    for (Path const& part : relative) {
        if (!joined.empty())
            joined += '/';
        joined += part.string();
    }
    // Whether brackets are needed is settled over the whole path first, because the escaping of
    // "<" and ">" and the closing bracket depend on it.
    bool bracketed = false;
    for (std::size_t at = 0; at < joined.size();) {
        unicode::chars::Decoded const d = unicode::chars::decode(joined, at);
        if (unicode::chars::is_white_space(d.ch) || d.ch == '(' || d.ch == ')' || d.ch == '<' || d.ch == '>')
            bracketed = true;
        at += d.len;
    }
    std::string link;
    for (char c : joined) {
        // "%" is escaped with or without brackets, or a file really named "a%20b.png" would read
        // back as "a b.png". The path "my 50% <a>.png" becomes "<my 50%25 %3Ca%3E.png>".
        if (c == '%')
            link += "%25";
        else if (bracketed && c == '<')
            link += "%3C";
        else if (bracketed && c == '>')
            link += "%3E";
        else
            link += c;
    }
    return bracketed ? "<" + link + ">" : link;
}

base::Result<std::string, std::string> save_attachment(Path const& note, std::string_view file_name, std::string_view content)
{
    Path const folder = note_folder(note) / FOLDER;
    std::error_code e;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, e);
    if (e)
        return base::Err { error_text(e) };
    // Only the last component is used, so directories in the given name cannot lead out of the
    // attachments folder: "../x.png" is saved as "x.png".
    std::string const name = Path(std::string(file_name)).filename().string();
    std::string const ext = extension_of(name).value_or("png");
    std::string const stem = clean_stem(stem_of(name));
    // Tries "photo.png", then "photo-2.png", "photo-3.png" and so on; it ends at a free name, at a
    // file with equal bytes or at an error other than a taken name.
    for (std::uint64_t n = 1;; ++n) {
        std::string const candidate = n == 1 ? stem + "." + ext : stem + "-" + std::to_string(n) + "." + ext;
        Path const path = folder / candidate;
        auto created = create_exclusive(path, content);
        if (!created)
            return base::Err { std::move(created).error() };
        // The link needs no escaping for the callers here: a cleaned stem holds no space, bracket
        // or "%", and the extension is one of the image extensions.
        if (*created == Created::Written)
            return std::string(FOLDER) + "/" + candidate;
        // Attaching the same image twice gives the same link and one file. A file that cannot be
        // read counts as different, and the next number is tried.
        if (auto const existing = read_all(path); existing && *existing == content)
            return std::string(FOLDER) + "/" + candidate;
    }
}

Attached copy_images(Path const& note, std::vector<Path> const& paths)
{
    Path const folder = note_folder(note);
    std::vector<std::string> links;
    for (Path const& path : paths) {
        // Other files are passed over without an error, so there may be fewer links than paths, or
        // none; the links keep the order of the paths.
        if (!is_image(path))
            continue;
        // An image already below the note's folder is linked from its path alone, without being
        // read.
        if (auto const rest = inside(folder, path)) {
            links.push_back(relative_link(*rest));
            continue;
        }
        auto bytes = read_all(path);
        // Files saved before the failing one stay in the folder, though their links are not
        // returned.
        if (!bytes)
            return base::Err { std::move(bytes).error() };
        auto saved = save_attachment(note, path.filename().string(), *bytes);
        if (!saved)
            return base::Err { std::move(saved).error() };
        links.push_back(std::move(saved).value());
    }
    return links;
}

std::optional<std::vector<Path>> pasted_image_files(std::string_view text)
{
    std::vector<Path> paths;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view const line = unicode::chars::trim(text.substr(start, end - start));
        // After the last line this is one past the end of the text, which ends the loop.
        start = end + 1;
        if (line.empty())
            continue;
        std::string path(line);
        // Addresses are turned into paths first, so that the tests below judge both forms alike.
        if (line.starts_with(page::FILE_SCHEME))
            path = page::file_url_path(line.substr(page::FILE_SCHEME.size()), true);
        // Network and prefixed paths ("//host", "\\host", "\??\") are never looked at.
        bool const network = path.starts_with("//") || path.starts_with("\\\\") || path.starts_with("\\??\\");
        // One line that fails rejects the whole text; a mixed text never gives a partial list.
        if (network || !Path(path).is_absolute() || !is_image(path))
            return std::nullopt;
        paths.emplace_back(path);
    }
    if (paths.empty())
        return std::nullopt;
    // The disk is consulted only after all lines have passed the tests on their text. status
    // follows symbolic links, so a link to a regular file counts, and an error counts as no file.
    for (Path const& path : paths) {
        std::error_code e;
        if (!std::filesystem::is_regular_file(std::filesystem::status(path, e)))
            return std::nullopt;
    }
    return paths;
}

namespace {

// Runs the attaching job on the blocking pool and answers with its links or its
// error's text; a job that did not complete is an error too.
template<typename Job>
doc::DocTask run_blocking(Job job, NoteMessage::Tag tag, std::string text = {})
{
    return kit::core::blocking<Attached>(std::move(job)).map([tag, text = std::move(text)](std::variant<Attached, kit::core::Incomplete> result) mutable {
        NoteMessage m { tag };
        // The text is set before the result is looked at, so it comes back with a failure as well.
        m.text = std::move(text);
        if (auto* attached = std::get_if<Attached>(&result)) {
            if (attached->has_value())
                m.texts = std::move(*attached).value();
            else
                m.error = std::move(*attached).error();
        } else {
            m.error = "the copy did not complete";
        }
        return doc::DocRequest::deliver(std::move(m));
    });
}

// The product of the sides and 4 bytes a pixel, none when it overflows.
std::optional<std::size_t> rgba_size(std::uint32_t width, std::uint32_t height)
{
    // 1920 by 1080 gives 8,294,400 bytes. Both products are checked, since a wrapped size would
    // let a far too small buffer pass in paste_image_job.
    std::size_t pixels = 0;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(std::size_t(width), std::size_t(height), &pixels) || __builtin_mul_overflow(pixels, std::size_t(4), &bytes))
        return std::nullopt;
    return bytes;
}

}

doc::DocTask insert_images_task(Path note, std::vector<Path> paths)
{
    // The job owns its note and paths because it runs on another thread, after this function has
    // returned.
    return run_blocking([note = std::move(note), paths = std::move(paths)] { return copy_images(note, paths); }, NoteMessage::Tag::ImagesAttached);
}

doc::DocTask pick_images_task(Path note, kit::core::Task<std::vector<Path>> chooser)
{
    // An empty choice still runs the job and delivers an answer, with an empty list of links.
    return std::move(chooser).then([note = std::move(note)](std::vector<Path> chosen) { return insert_images_task(note, std::move(chosen)); });
}

bool pastes_clipboard_images(std::string_view text)
{
    // A clipboard that offers only files or an image comes with no text.
    if (text.empty())
        return true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        line = unicode::chars::trim(line);
        // "a.png" on one line and "b.jpg" on the next give true. A blank line between them, a
        // slash or any other word gives false; a single line break at the end does no harm.
        bool const bare = !line.empty() && line.find_first_of("/\\") == std::string_view::npos;
        if (!bare || !is_image(Path(std::string(line))))
            return false;
    }
    return true;
}

std::string pasted_image_name(std::tm const& local)
{
    // With a four-digit year the name takes 32 characters and its terminator. Two pastes within a
    // second get the same name, which save_attachment settles with a number or by equal bytes.
    char name[64];
    std::strftime(name, sizeof name, "pasted-image-%Y%m%d-%H%M%S.png", &local);
    return name;
}

Attached paste_image_job(Path const& note, ClipboardContent const& clipboard, std::time_t now)
{
    // Image files win over pixels: when there is at least one, the clipboard's image is not looked
    // at.
    std::vector<Path> images;
    std::ranges::copy_if(clipboard.files, std::back_inserter(images), [](Path const& path) { return is_image(path); });
    if (!images.empty())
        return copy_images(note, images);
    // An image with a side of 0 counts as no image, not as an error.
    if (!clipboard.image || clipboard.image->width == 0 || clipboard.image->height == 0)
        return std::vector<std::string> {};
    auto const& image = *clipboard.image;
    auto const needed = rgba_size(image.width, image.height);
    // A buffer longer than needed is accepted. The size is checked before the encoder is given the
    // sides.
    if (!needed || image.bytes.size() < *needed)
        return base::Err { std::string("the image is cut short") };
    auto png = png::encode_rgba(image.width, image.height, image.bytes);
    if (!png)
        return base::Err { std::move(png).error() };
    // localtime_r writes into this job's own variable; localtime would share one buffer with other
    // threads.
    std::tm local {};
    ::localtime_r(&now, &local);
    auto saved = save_attachment(note, pasted_image_name(local), *png);
    if (!saved)
        return base::Err { std::move(saved).error() };
    return std::vector<std::string> { std::move(saved).value() };
}

doc::DocTask paste_task(std::string text, Path note)
{
    using kit::core::RgbaPixels;
    // Both ways of reading the clipboard end here. The time is taken when the job runs, not when
    // the clipboard was read.
    auto attach = [](Path note, ClipboardContent clipboard, std::string text) {
        return run_blocking([note = std::move(note), clipboard = std::move(clipboard)] { return paste_image_job(note, clipboard, std::time(nullptr)); },
            NoteMessage::Tag::Pasted, std::move(text));
    };
    return kit::core::clipboard::read_files()
        .then([attach, text = std::move(text), note = std::move(note)](std::vector<std::string> files) {
            ClipboardContent clipboard;
            for (auto& file : files)
                clipboard.files.emplace_back(file);
            // The whole list is handed on, other files included, since paste_image_job filters it
            // again.
            if (std::ranges::any_of(clipboard.files, [](Path const& path) { return is_image(path); }))
                return attach(note, std::move(clipboard), text);
            // No image file: the clipboard's image is read, again on the main thread.
            return kit::core::clipboard::read_image().then([attach, note, text](std::optional<RgbaPixels> image) {
                // The file list is left empty, so the job goes straight to the image; with no
                // image either, it answers with no links.
                return attach(note, ClipboardContent { {}, std::move(image) }, text);
            });
        });
}

}
