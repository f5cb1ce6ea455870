"""A stand-in for the mobile time-recording service on loopback, for the end-to-end tests.

  python3 fake_mobile_service.py LOGFILE

Prints the port it listens on (127.0.0.1) as its first line, answers each script of the
service with a fixed answer and appends the path of every request to LOGFILE. The login check
of the user LANGSAM answers only after a minute, for a client that cancels.
"""
import datetime
import http.server
import sys
import time

DAY = (datetime.date.today() - datetime.timedelta(days=1)).isoformat()

ANSWERS = {
    "projekte.php": "PROJ_NR|PROJ_BESCH\n4711|Bürobau|1\n4712|Hallenbau|0\n",
    "besleist.php": "0",
    "teillst.php": "h\n4711|T1|Planung\n",
    "vorgaenge.php": "h\n4711|V1|Entwurf\n",
    "taetig.php": "h\n1.1|Planen\n1.2|Bauleitung\n",
    "GetZeitparam.php": '<?xml version="1.0"?><Params Name="Zeiten"></Params>',
    "zeiten_prjxml.php": ('<?xml version="1.0" encoding="UTF-8"?><Zeiten><Zeit><ID>900</ID><Kuerzel>NEU</Kuerzel>'
                          "<Projekt>4711</Projekt><Taetig>Planen</Taetig><Datum>%s</Datum><ZeitVon>08:00</ZeitVon>"
                          "<ZeitBis>12:00</ZeitBis></Zeit></Zeiten>" % DAY),
    "uploadzeit.php": "ID=901",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        script = self.path.split("?")[0].rsplit("/", 1)[-1]
        with open(sys.argv[1], "a", encoding="utf-8") as log:
            log.write(script + "\n")
        if script == "checklogin.php" and "Username=LANGSAM" in self.path:
            time.sleep(60)
        body = ANSWERS.get(script, "OK").encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.answer()

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.answer()

    def log_message(self, *args):
        pass


def main():
    # one thread a request: a slow answer holds up no other
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
