/*
 * A small TLS server answers canned replies on one background thread so that tests can talk to a
 * real HTTPS endpoint. The constructor builds the certificate, binds a loopback port, opens a pipe
 * for stopping and starts the thread last, because the thread uses all of these. The thread then
 * takes one connection at a time: handshake, request head, route lookup, reply, close. The mutex
 * guards the recorded Accept header and the request count, which the test's thread reads; the
 * route table has no lock. Destruction writes to the pipe and joins the thread before the shared
 * state goes away.
 */
#include "platform/updates/https_server.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

struct HttpsServer::State {
    SSL_CTX* context { nullptr };
    int listener { -1 };
    // A pipe: the thread polls stop[0], and the destructor writes one byte to stop[1].
    int stop[2] { -1, -1 };
    int port { 0 };
    // Guards accept and requests. The other fields are set before the thread starts and need no
    // lock.
    mutable std::mutex mutex;
    std::string accept;
    int requests { 0 };

    // Also runs when the server's constructor throws half-way, so descriptors still at -1 are
    // skipped; SSL_CTX_free accepts null.
    ~State()
    {
        for (int fd : { listener, stop[0], stop[1] })
            if (fd >= 0)
                ::close(fd);
        SSL_CTX_free(context);
    }
};

namespace {

void require(bool ok, char const* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

void add_extension(X509* cert, int nid, char const* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    require(ext && X509_add_ext(cert, ext, -1), "certificate extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A key and a certificate for 127.0.0.1 that signs itself, valid for a day.
void make_identity(SSL_CTX* context, std::filesystem::path const& pem)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    require(key, "key");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past keeps a slightly slower clock from finding the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    add_extension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Clients that connect to an address look for it among these IP entries, not in the common
    // name.
    add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers all the fields above, so signing comes after the last change.
    require(X509_sign(cert, key, EVP_sha256()) > 0, "sign");
    // The context takes its own references, which is why both objects can be freed at the end.
    require(SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1, "identity");
    FILE* out = std::fopen(pem.c_str(), "w");
    require(out && PEM_write_X509(out, cert) == 1, "certificate file");
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
}

std::string reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    }
    // Clients go by the number, so 500 is sent as "500 Status".
    return "Status";
}

std::string header_value(std::string const& head, std::string const& name)
{
    // The leading line break keeps "Accept" from matching inside "X-Accept". The 3 added below
    // skips that break and the colon.
    auto at = head.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    at += name.size() + 3;
    auto const end = head.find("\r\n", at);
    auto value = head.substr(at, end - at);
    while (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
    return value;
}

void write_all(SSL* ssl, std::string const& bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Pieces of at most 65,536 bytes keep the length within an int.
        int const n = SSL_write(ssl, bytes.data() + at, int(std::min<std::size_t>(bytes.size() - at, 1 << 16)));
        if (n <= 0)
            return; // the client stopped reading
        at += std::size_t(n);
    }
}

}

HttpsServer::HttpsServer(std::filesystem::path const& folder)
    : m_state(std::make_unique<State>())
    , m_certificate(folder / "server.pem")
{
    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    m_state->context = SSL_CTX_new(TLS_server_method());
    require(m_state->context, "context");
    make_identity(m_state->context, m_certificate);
    m_state->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one; getsockname then tells which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    require(::bind(m_state->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    socklen_t length = sizeof address;
    ::getsockname(m_state->listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_state->port = ntohs(address.sin_port);
    // Listening before the constructor returns lets a client connect at once and wait in the queue
    // until the thread accepts it.
    require(::listen(m_state->listener, 8) == 0 && ::pipe(m_state->stop) == 0, "listen");
    m_thread = std::thread([this] { serve(); });
}

HttpsServer::~HttpsServer()
{
    (void)::write(m_state->stop[1], "x", 1);
    m_thread.join();
}

std::string HttpsServer::base_url() const
{
    return "https://127.0.0.1:" + std::to_string(m_state->port);
}

std::string HttpsServer::last_accept() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->accept;
}

int HttpsServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

void HttpsServer::serve()
{
    // A sleep that the destructor can cut short. The stop byte is never read, so the pipe stays
    // readable for later polls too.
    auto stopped_within = [this](int milliseconds) {
        pollfd stop { m_state->stop[0], POLLIN, 0 };
        return ::poll(&stop, 1, milliseconds) > 0;
    };
    for (;;) {
        pollfd fds[2] { { m_state->listener, POLLIN, 0 }, { m_state->stop[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        int const client = ::accept(m_state->listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // With a single thread, a silent client would block all others and the join, so reads give
        // up after 5 s.
        timeval timeout { 5, 0 };
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL* ssl = SSL_new(m_state->context);
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                int const n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                head.append(buffer, std::size_t(n));
            }
            auto const first_space = head.find(' ');
            // In "GET /a HTTP/1.1" the spaces are at 3 and 6, giving two characters from 4: "/a".
            // An empty head gives an empty path.
            auto const path = head.substr(first_space + 1, head.find(' ', first_space + 1) - first_space - 1);
            {
                // Recorded before the reply goes out, so a client that has its answer finds both
                // values up to date.
                std::lock_guard lock(m_state->mutex);
                m_state->accept = header_value(head, "Accept");
                ++m_state->requests;
            }
            auto const found = m_routes.find(path);
            Answer const answer = found != m_routes.end() ? found->second : Answer { 404, "not here" };
            if (answer.delay.count() > 0 && stopped_within(int(answer.delay.count()))) {
                SSL_free(ssl);
                ::close(client);
                return;
            }
            std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\nConnection: close\r\n";
            if (!answer.without_length)
                reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
            if (!answer.location.empty())
                reply += "Location: " + answer.location + "\r\n";
            reply += "\r\n" + answer.body;
            write_all(ssl, reply);
            // Tells the client that the data ended on purpose, which matters when no length was
            // sent.
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(client);
    }
}

}
