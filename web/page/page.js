"use strict";
// The name goes to /picture; a refused name comes back as {"error", "code"},
// and the code is said here in Slovenian next to the field. The page's address
// keeps the name (?name=...), so a link to it shows the same picture.
// The clip of the painting (/timelapse) is asked for at the same time: it fills
// the picture's place if it can play before the still picture is here, and
// the button plays it again later.
const form = document.getElementById("form");
const field = document.getElementById("name");
const reason = document.getElementById("reason");
const painting = document.getElementById("painting");
const paintingText = document.getElementById("painting-text");
const picture = document.getElementById("picture");
const downloads = document.getElementById("downloads");
const stage = document.getElementById("stage");
const clip = document.getElementById("clip");
const play = document.getElementById("play");
const calm = window.matchMedia("(prefers-reduced-motion: reduce)");
const RETRIES = 5;  // after "busy" (503), at the pause the service asks for
let asking = 0;     // the newest request; an older answer is dropped
let stillHere = false;  // the newest name's picture has come
let clipWanted = false; // the clip is to be seen: it fills the wait, or the button asked for it
let clipAttempts = 0;

function pictureUrl(name, format) {
  return "/picture?name=" + encodeURIComponent(name) + "&format=" + format;
}

function clipUrl(name, format) {
  return "/timelapse?name=" + encodeURIComponent(name) + "&format=" + format;
}

function showStill() {
  clipWanted = false;
  clip.pause();
  clip.hidden = true;
  picture.hidden = false;
}

// The clip in the picture's place, from its start.
function showClip() {
  clipWanted = true;
  if (clip.readyState > 0) clip.currentTime = 0;
  clip.play().catch(() => { /* no clip (yet): the error event says so */ });
}

clip.addEventListener("playing", () => {
  if (!clipWanted) return clip.pause();
  clip.hidden = false;
  picture.hidden = true;
});
// Filling the wait: as soon as the clip can play, unless motion is unwelcome.
clip.addEventListener("canplay", () => {
  if (!stillHere && !clipWanted && !calm.matches && clip.paused) showClip();
});
clip.addEventListener("ended", () => {
  if (stillHere) showStill();
});
// No clip: the service was busy or could not make it. Asked for with the
// button, it is asked again a few times; filling the wait, it is let go.
clip.addEventListener("error", () => {
  if (!clip.getAttribute("src")) return;
  const asked = clipWanted && stillHere;
  clip.hidden = true;
  if (stillHere) picture.hidden = false;
  clipWanted = false;
  if (!asked) return;
  if (clipAttempts++ >= RETRIES) {
    play.textContent = "posnetka ni bilo mogoče naložiti; poskusi znova";
    return;
  }
  const mine = asking;
  play.textContent = "posnetek še nastaja …";
  pause(1).then(() => {
    if (mine !== asking) return;
    play.textContent = "pokaži, kako je nastala";
    clip.load();
    showClip();
  });
});

play.addEventListener("click", () => {
  clipAttempts = 0;
  if (clip.error) clip.load();
  showClip();
});

// The clip of `name` starts coming while its picture is painted.
function askForClip(name) {
  stillHere = false;
  clipWanted = false;
  clipAttempts = 0;
  clip.hidden = true;
  clip.src = clipUrl(name, "mp4");
  clip.setAttribute("aria-label", name.trim() ? "kako je nastala voščilnica za ime »" + name + "«"
                                              : "kako je nastala voščilnica brez imena");
}

function dropClip() {
  clipWanted = false;
  clip.pause();
  clip.hidden = true;
  clip.removeAttribute("src");
  clip.load();  // stops the download: nobody will watch it
}

// What a refusal means, in the page's words.
function refusal(answer, body) {
  switch (body && body.code) {
    case "name-character":
      return "znak »" + body.character + "« na " + body.position +
             ". mestu ni dovoljen: samo presledki in male črke a–z, brez čšž";
    case "name-too-long": return "ime je daljše od 100 znakov";
    case "name-not-utf8": return "ime ni pravilno zapisano (UTF-8)";
    case "name-missing": return "vnesi ime";
    case "busy": return "vsi slikarji so zasedeni; poskusi znova čez nekaj sekund";
  }
  return "strežnik je zavrnil zahtevo (" + answer.status + (body && body.code ? ", " + body.code : "") + ")";
}

function refuse(text, nameIsWrong) {
  reason.textContent = text;
  reason.hidden = false;
  field.setAttribute("aria-invalid", nameIsWrong ? "true" : "false");
  picture.hidden = downloads.hidden = stage.hidden = true;  // the picture of another name would mislead
  dropClip();
}

const pause = (seconds) => new Promise((done) => setTimeout(done, seconds * 1000));

async function show(name) {
  const mine = ++asking;
  reason.hidden = true;
  field.removeAttribute("aria-invalid");
  paintingText.textContent = name.trim() ? "rišem voščilnico za »" + name + "« …" : "rišem voščilnico …";
  painting.hidden = false;
  // The place of the picture, with what is being done in it, instead of nothing.
  stage.hidden = false;
  picture.hidden = downloads.hidden = true;
  askForClip(name);
  try {
    for (let attempt = 0; ; ++attempt) {
      let answer;
      try {
        answer = await fetch(pictureUrl(name, "png"));
      } catch (e) {
        if (mine === asking) refuse("strežnik ni dosegljiv", false);
        return;
      }
      if (mine !== asking) return;
      if (answer.status === 503 && attempt < RETRIES) {
        const wait = Math.min(10, Math.max(1, parseInt(answer.headers.get("Retry-After"), 10) || 1));
        paintingText.textContent = "vsi slikarji so zasedeni; poskusim znova čez " + wait + " s …";
        await pause(wait);
        if (mine !== asking) return;
        continue;
      }
      if (!answer.ok) {
        let body = null;
        try { body = await answer.json(); } catch (e) { /* not JSON: the status says it */ }
        refuse(refusal(answer, body), answer.status === 400 && body && String(body.code).startsWith("name-"));
        return;
      }
      const blob = await answer.blob();
      if (mine !== asking) return;
      if (picture.src.startsWith("blob:")) URL.revokeObjectURL(picture.src);
      picture.src = URL.createObjectURL(blob);
      picture.alt = name.trim() ? "voščilnica za ime »" + name + "«" : "voščilnica brez imena";
      stillHere = true;
      // A clip showing the making goes on to its end, which is this picture.
      if (!(clipWanted && !clip.paused && !clip.ended)) showStill();
      field.setAttribute("aria-invalid", "false");
      for (const format of ["png", "bmp", "pdf", "mp4", "webp"]) {
        const link = document.getElementById(format);
        link.href = format === "mp4" || format === "webp" ? clipUrl(name, format) : pictureUrl(name, format);
        link.download = (name.trim() ? name.trim().replace(/ /g, "-") : "prazno") + "." + format;
      }
      downloads.hidden = false;
      history.replaceState(null, "", "/?name=" + encodeURIComponent(name));
      return;
    }
  } finally {
    if (mine === asking) painting.hidden = true;
  }
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  show(field.value);
});

const asked = new URLSearchParams(location.search).get("name");
if (asked !== null) {
  field.value = asked;
  show(asked);
}
