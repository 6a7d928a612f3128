// The remote simulator's screen: receives the instance's video over WebRTC.
// The app calls startStream, stopStream, setVideoFillMode and
// runRemoteCommand; the page reports back through the web channel's
// "bridge" object. Signalling is JSON over the given WebSocket address:
// the page sends {type: "auth", token}; once the instance takes it, it says
// {type: "ready", iceServers} with the relays (TURN over TCP) it can be
// reached through, since the app's engine sends WebRTC only over TCP through
// the app's proxy; the page sends an offer with all its ICE candidates,
// gathered through those relays, and expects an answer. Remote commands
// travel as "command" messages with an id and come back as "commandResult"
// or "commandError".
// The token is only ever sent on the socket: it is never shown, logged or
// put in an address.
"use strict";

(function () {
  const video = document.getElementById("screen");
  let bridge = null;
  const waiting = [];
  let socket = null;
  let peer = null;
  let session = 0;
  let connectWait = null;
  let readyWait = null;
  // Without a relay nothing reaches the instance: the engine sends WebRTC
  // only over TCP, to a TURN relay, through the app's proxy.
  const noRelay = "The simulator's stream did not start: its server named no relay";
  const noAnswer = "The simulator's stream did not start: its server did not answer";

  function post(message) {
    if (bridge) bridge.postMessage(message);
    else waiting.push(message);
  }

  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.bridge;
    while (waiting.length > 0) bridge.postMessage(waiting.shift());
  });

  function status(message) { post({type: "status", message: message}); }
  function log(message) { post({type: "log", message: message}); }

  function close() {
    session += 1;
    clearTimeout(connectWait);
    connectWait = null;
    clearTimeout(readyWait);
    readyWait = null;
    if (socket) {
      socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
      socket.close();
      socket = null;
    }
    if (peer) {
      peer.ontrack = peer.onconnectionstatechange = null;
      peer.close();
      peer = null;
    }
    video.srcObject = null;
  }

  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) {
      socket.send(JSON.stringify(message));
      return true;
    }
    return false;
  }

  function allCandidatesGathered(connection) {
    if (connection.iceGatheringState === "complete") return Promise.resolve();
    return new Promise(function (resolve) {
      connection.addEventListener("icegatheringstatechange", function () {
        if (connection.iceGatheringState === "complete") resolve();
      });
    });
  }

  async function offer(mine, iceServers) {
    peer = new RTCPeerConnection({iceServers: Array.isArray(iceServers) ? iceServers : []});
    const connection = peer;
    connection.addTransceiver("video", {direction: "recvonly"});
    connection.ontrack = function (event) {
      video.srcObject = event.streams[0] || new MediaStream([event.track]);
    };
    connection.onconnectionstatechange = function () {
      if (mine !== session) return;
      const state = connection.connectionState;
      status("Connection " + state);
      if (state === "failed") post({type: "error", message: "The simulator's video connection failed"});
      if (state === "closed") post({type: "disconnected"});
    };
    await connection.setLocalDescription(await connection.createOffer());
    await allCandidatesGathered(connection);
    if (mine !== session) return;
    send({type: "offer", sdp: connection.localDescription.sdp});
    status("Waiting for the simulator");
  }

  async function answer(mine, sdp) {
    if (!peer || mine !== session) return;
    await peer.setRemoteDescription({type: "answer", sdp: sdp});
  }

  function startVideo(mine, iceServers) {
    offer(mine, iceServers).catch(function (error) {
      post({type: "error", message: "The video connection could not start: " + error.message});
    });
  }

  function namesRelay(iceServers) {
    if (!Array.isArray(iceServers)) return false;
    return iceServers.some(function (server) {
      const urls = server && (Array.isArray(server.urls) ? server.urls : [server.urls]);
      return Array.isArray(urls) && urls.some(function (url) {
        return typeof url === "string" && /^turns?:/i.test(url);
      });
    });
  }

  function failToStart(message) {
    close();
    post({type: "error", message: message});
  }

  function handle(mine, message) {
    switch (message.type) {
    case "ready":
      clearTimeout(readyWait);
      readyWait = null;
      if (!namesRelay(message.iceServers)) failToStart(noRelay);
      else if (!peer) startVideo(mine, message.iceServers);
      break;
    case "answer":
      answer(mine, message.sdp).catch(function (error) {
        post({type: "error", message: "The simulator's answer was refused: " + error.message});
      });
      break;
    case "candidate":
      if (peer && message.candidate) peer.addIceCandidate(message.candidate).catch(function () {});
      break;
    case "commandResult":
      post({type: "remoteCommandResult", id: message.id, exitCode: message.exitCode,
            stdout: message.stdout, stderr: message.stderr});
      break;
    case "commandError":
      post({type: "remoteCommandError", id: message.id, message: message.message});
      break;
    case "error":
      post({type: "error", message: typeof message.message === "string" ? message.message : "Error"});
      break;
    default:
      break;
    }
  }

  video.addEventListener("loadedmetadata", function () {
    post({type: "videoSize", width: video.videoWidth, height: video.videoHeight});
  });
  video.addEventListener("resize", function () {
    post({type: "videoSize", width: video.videoWidth, height: video.videoHeight});
  });
  video.addEventListener("playing", function () {
    status("Streaming");
    post({type: "streaming"});
  });

  // Each wait has readyWithin milliseconds: the socket's to open (a server
  // that takes the connection and never answers would hold it for good),
  // then the instance's to name its relays once it took the token.
  window.startStream = function (url, token, readyWithin) {
    close();
    const mine = session;
    status("Connecting");
    let opened;
    try {
      opened = new WebSocket(url);
    } catch (error) {
      post({type: "error", message: "The stream address could not be opened"});
      return;
    }
    socket = opened;
    connectWait = setTimeout(function () {
      if (mine === session) failToStart(noAnswer);
    }, readyWithin);
    opened.onopen = function () {
      if (mine !== session) return;
      clearTimeout(connectWait);
      connectWait = null;
      opened.send(JSON.stringify({type: "auth", token: token}));
      readyWait = setTimeout(function () {
        if (mine === session) failToStart(noRelay);
      }, readyWithin);
    };
    opened.onmessage = function (event) {
      if (mine !== session) return;
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (error) {
        log("A signalling message was not JSON");
        return;
      }
      if (message && typeof message.type === "string") handle(mine, message);
    };
    opened.onerror = function () {
      if (mine === session) status("The stream connection failed");
    };
    opened.onclose = function () {
      if (mine !== session) return;
      clearTimeout(connectWait);
      connectWait = null;
      socket = null;
      post({type: "disconnected"});
    };
  };

  window.stopStream = function () {
    close();
    status("Stopped");
  };

  window.setVideoFillMode = function (mode) {
    video.classList.toggle("cover", mode === "cover");
  };

  window.runRemoteCommand = function (id, args) {
    if (!send({type: "command", id: id, arguments: args}))
      post({type: "remoteCommandError", id: id, message: "Remote connection is not active"});
  };

  setInterval(function () {
    if (!peer || peer.connectionState !== "connected") return;
    peer.getStats().then(function (report) {
      report.forEach(function (entry) {
        if (entry.type === "inbound-rtp" && entry.kind === "video")
          post({type: "stats", message: "frames " + entry.framesDecoded + ", lost " + entry.packetsLost});
      });
    });
  }, 5000);
})();
