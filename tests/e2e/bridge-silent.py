#!/usr/bin/env python3
# bridge-silent PORT-FILE STATE-FILE: a co-simulation controller that takes the engine's
# connection, reads everything the engine sends and answers nothing. It writes its port to
# PORT-FILE, and "silent after N bytes" to STATE-FILE once the engine has sent nothing for a
# second (the engine then waits for an answer); it stays connected for 60 s.
import socket, sys, time
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
open(sys.argv[1], "w").write("%d\n" % listener.getsockname()[1])
listener.settimeout(60)
conn, _ = listener.accept()
conn.settimeout(1.0)
got = 0
while True:
    try:
        chunk = conn.recv(65536)
    except socket.timeout:
        if got:
            break
        continue
    if not chunk:
        break
    got += len(chunk)
open(sys.argv[2], "w").write("silent after %d bytes\n" % got)
time.sleep(60)
