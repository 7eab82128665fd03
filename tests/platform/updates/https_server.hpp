#pragma once

// A small HTTPS server on 127.0.0.1 for the update tests: a fresh self-signed
// certificate for that address, a route table of canned answers, and one thread
// that serves a connection at a time until the server is destroyed.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace test {

struct Answer {
    int status { 200 };
    std::string body {};
    std::string location {}; // a redirect's target
    // Waits this long before answering (a server that does not answer in time).
    std::chrono::milliseconds delay { 0 };
    // Sent without a length, ended by closing the connection.
    bool without_length { false };
};

class HttpsServer {
public:
    // The certificate is written into `folder` as "server.pem".
    explicit HttpsServer(std::filesystem::path const& folder);
    ~HttpsServer();
    HttpsServer(HttpsServer const&) = delete;
    HttpsServer& operator=(HttpsServer const&) = delete;

    // Routes are set before the first request is sent.
    void route(std::string path, Answer answer) { m_routes[std::move(path)] = std::move(answer); }
    // "https://127.0.0.1:PORT" without a trailing "/".
    std::string base_url() const;
    std::filesystem::path const& certificate() const { return m_certificate; }
    // What the last request asked for in its Accept header.
    std::string last_accept() const;
    // How many requests have been answered.
    int requests() const;

private:
    struct State;
    void serve();

    std::unique_ptr<State> m_state;
    std::map<std::string, Answer> m_routes;
    std::filesystem::path m_certificate;
    std::thread m_thread;
};

}
