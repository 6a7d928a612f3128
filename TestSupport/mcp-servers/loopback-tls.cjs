// Loaded with `node --require` before an MCP server of the tests: every
// HTTP server it makes is a TLS server with the certificate the test made
// (TARNWICK_TLS_CERT, TARNWICK_TLS_KEY), listening on 127.0.0.1 only, on a
// port the system picks, which goes to standard output as
// "tarnwick-listening <port>". The server's own code is untouched.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const { syncBuiltinESMExports } = require('node:module');

const tls = {
  cert: fs.readFileSync(process.env.TARNWICK_TLS_CERT),
  key: fs.readFileSync(process.env.TARNWICK_TLS_KEY),
};

http.createServer = function createLoopbackTlsServer(...args) {
  const handler = args.find((arg) => typeof arg === 'function');
  const server = https.createServer(tls, handler);
  const listen = server.listen.bind(server);
  server.listen = function listenOnLoopback(...listenArgs) {
    const ready = listenArgs.find((arg) => typeof arg === 'function');
    return listen(0, '127.0.0.1', () => {
      process.stdout.write(`tarnwick-listening ${server.address().port}\n`);
      if (ready) ready();
    });
  };
  return server;
};
// Servers written as ES modules see the replaced function too.
syncBuiltinESMExports();
