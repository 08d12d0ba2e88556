// Stand-in company server: answers every request of the Vendrix application from a generated
// data set, on 127.0.0.1 only. Used by the demo and by the tests.

#include <signal.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "dataset.h"
#include "demo_service.h"
#include "http_server.h"

namespace {

// The text shown by --help, describing the users, addresses, fault kinds and control endpoints the
// service answers.
constexpr const char* kHelp = R"(Stand-in company server for Vendrix (127.0.0.1 only).

Demo users (login user / password):
  demo   / vendrix123   representative 0042, company 1, numbering from the range
  online / vendrix123   representative 0043, company 1, online numbering
  (--users FILE replaces them: a JSON array of {"usuario": ..., "senha": ..., and any of the
   22 session fields to change})

Addresses (N = the port):
  http://127.0.0.1:N/apidados/      server base (login, import, orders, online number, stock)
  http://127.0.0.1:N/viacep/        postal-code service base (ws/<cep>/json/)
  http://127.0.0.1:N/public/fotos/  product photos (code ending in 3: PNG only, 5: an HTML page,
                                    7: missing, others: JPEG)
  http://127.0.0.1:N/apidados/echo.php   answers what it decoded from the query and body, and
                                         any Cookie or Authorization header it received

Faults (--fault ENDPOINT:KIND, repeatable; ENDPOINT is a file name such as get_login_v3.php,
get_json_dados.php, post_json_pedidos.php, get_pedido_online.php, get_estoque.php, or "fotos",
"viacep", "*"):
  delay=<ms>  status=<code>  nojson  refuse (order answered "success": false)  abort (the answer
  is cut halfway)  body=<text>  json (the body is declared as JSON)  after=<n> (the first n
  requests pass untouched)  redirect=<3xx> (the usual answer, body included, with that status
  and a Location to an address that has nothing, or to location=<path>)  cookie=<name=value>
  (a Set-Cookie header)  endless (the answer never ends)  trickle=<ms> (one byte every <ms>)
Control endpoints for tests:
  GET  /_control/fault?endpoint=E&delay=MS&status=N&nojson=1&refuse=1&abort=1&body=T&json=1
       &after=N&redirect=3XX&location=L&cookie=C&endless=1&trickle=MS&times=K
       (a delayed order upload is received and recorded before the delay)
  GET  /_control/reset              drop every fault, custom payload and received order
  POST /_control/payload            serve the request body as the import answer
  DELETE /_control/payload          back to the generated data set
  GET  /_control/pedidos            the orders received so far, decoded (each block also as
                                    it came, under "brutos")
)";

// Checks every 500 ms whether the parent is gone and quits the event loop if so. With a positive
// PID, kill() with signal 0 probes the process and ESRCH means it no longer exists; otherwise the
// test is that getppid() differs from the parent seen at start, as happens when the process is
// reparented.
void watchParent(qint64 parentPid) {
  auto* timer = new QTimer(QCoreApplication::instance());
  const pid_t original = getppid();
  QObject::connect(timer, &QTimer::timeout, [parentPid, original] {
    const bool gone =
        parentPid > 0 ? (kill(pid_t(parentPid), 0) != 0 && errno == ESRCH) : getppid() != original;
    if (gone) QCoreApplication::quit();
  });
  timer->start(500);
}

// A detached thread blocks on standard input and discards what it reads; at end of file or on a
// read error it queues quit(), which then runs on the main thread's event loop.
void watchStdin() {
  std::thread([] {
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("vendrix_demo_server");

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(kHelp));
  parser.addHelpOption();
  const QCommandLineOption portOpt("port", "Port to listen on (0: a free one).", "N", "0");
  const QCommandLineOption sizeOpt("size", "Data set: small, bench or CLIENTES,PRODUTOS,PRECOS.",
                                   "SIZE", "small");
  const QCommandLineOption ordersOpt("orders-dir", "Folder for the received orders.", "DIR");
  const QCommandLineOption usersOpt("users", "JSON file with the users.", "FILE");
  const QCommandLineOption faultOpt("fault", "A fault, ENDPOINT:KIND[=VALUE].", "SPEC");
  const QCommandLineOption parentOpt("parent-pid", "Stop when this process ends.", "PID");
  const QCommandLineOption stdinOpt("exit-on-stdin-eof", "Stop when standard input closes.");
  const QCommandLineOption verboseOpt("verbose", "Print method and path of each request.");
  const QCommandLineOption receivedOpt("received-log",
                                       "Append each accepted order upload, decoded, as a JSON "
                                       "line to this file.",
                                       "FILE");
  parser.addOptions({portOpt, sizeOpt, ordersOpt, usersOpt, faultOpt, parentOpt, stdinOpt,
                     verboseOpt, receivedOpt});
  parser.process(app);

  // Bad arguments exit with 2, a port that cannot be opened with 1.
  DatasetSize size;
  if (!DatasetSize::parse(parser.value(sizeOpt), &size)) {
    std::fprintf(stderr, "invalid --size\n");
    return 2;
  }
  QList<DemoUser> users = DemoService::builtInUsers();
  if (parser.isSet(usersOpt)) {
    QString error;
    auto read = DemoService::readUsers(parser.value(usersOpt), &error);
    if (!read) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 2;
    }
    users = *read;
  }

  // The service needs the port, known only after listen() when 0 asks for a free one, so the
  // handler reaches it through this pointer, filled in below. Requests are handled only once
  // app.exec() runs the event loop, by which time the pointer is set.
  DemoService* service = nullptr;
  const bool verbose = parser.isSet(verboseOpt);
  HttpServer server([&service, verbose](const HttpRequest& request, HttpReply reply) {
    if (verbose)  // never the query: it carries passwords
      std::fprintf(stderr, "%s %s\n", request.method.constData(), qPrintable(request.path));
    service->handle(request, std::move(reply));
  });
  if (!server.listen(quint16(parser.value(portOpt).toUInt()))) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(portOpt)));
    return 1;
  }
  DemoService svc(size, users, parser.value(ordersOpt), server.port());
  service = &svc;
  if (parser.isSet(receivedOpt)) svc.setReceivedLog(parser.value(receivedOpt));
  // Command-line faults go through addFault, so several for one endpoint combine into a single
  // fault.
  for (const QString& spec : parser.values(faultOpt)) {
    if (!svc.addFault(spec)) {
      std::fprintf(stderr, "invalid --fault %s\n", qPrintable(spec));
      return 2;
    }
  }
  if (parser.isSet(parentOpt)) watchParent(parser.value(parentOpt).toLongLong());
  if (parser.isSet(stdinOpt)) watchStdin();

  // The chosen port is printed and flushed at once, so a process reading this output through a
  // pipe learns where to connect.
  std::printf("PORT %u\n", unsigned(server.port()));
  std::fflush(stdout);
  return app.exec();
}
