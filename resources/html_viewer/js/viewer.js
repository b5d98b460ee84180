// The prototype viewer: reads the embedded documents and page pictures,
// shows one page at a time and follows page links. Project text reaches the
// page only as text; nothing is evaluated and nothing is fetched.
(function () {
  'use strict';

  var config = window.config || {};
  var BACK = 'command:back';

  // Documents are base64 of their UTF-8 bytes, so no text can end the element.
  function decodeBase64(text) {
    var binary = window.atob(String(text).replace(/\s+/g, ''));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new TextDecoder('utf-8').decode(bytes);
  }

  var scripts = {};
  Array.prototype.forEach.call(document.querySelectorAll('script[data-encoding="base64"]'), function (el) {
    if (!Object.prototype.hasOwnProperty.call(scripts, el.id)) scripts[el.id] = el;
  });

  function readText(id) {
    var el = Object.prototype.hasOwnProperty.call(scripts, id) ? scripts[id] : null;
    if (!el) return null;
    try {
      return decodeBase64(el.textContent).replace(/^\uFEFF/, '');
    } catch (e) {
      return null;
    }
  }

  function readXml(id) {
    var text = readText(id);
    if (text === null) return null;
    var doc = new DOMParser().parseFromString(text, 'application/xml');
    return doc.getElementsByTagName('parsererror').length ? null : doc;
  }

  function readJson(id) {
    var text = readText(id);
    if (text === null) return {};
    try {
      var value = JSON.parse(text);
      return value && typeof value === 'object' ? value : {};
    } catch (e) {
      return {};
    }
  }

  // Component texts are stored form-encoded ("+" for a blank, "%XX" for a
  // byte); page and project titles are stored as they are.
  function storedText(text) {
    try {
      return decodeURIComponent(String(text).replace(/\+/g, ' '));
    } catch (e) {
      return String(text);
    }
  }

  function isTrue(value) { return String(value).toLowerCase() === 'true'; }

  var pictures = readJson('pictures');
  var main = readXml('main');
  var pages = [];   // in tree order: {id, title, depth, folder, hidden}
  var byId = {};

  function walk(parent, depth, parentHidden) {
    for (var node = parent.firstElementChild; node; node = node.nextElementSibling) {
      if (node.tagName !== 'page') continue;
      var hidden = parentHidden || node.getAttribute('isshownode') === 'False';
      var item = {
        id: node.getAttribute('ID') || '',
        title: node.getAttribute('name') || '',
        depth: depth,
        folder: isTrue(node.getAttribute('isfolder')),
        hidden: hidden
      };
      pages.push(item);
      if (!item.folder) byId[item.id] = item;
      walk(node, depth + 1, hidden);
    }
  }

  if (main) {
    var root = main.documentElement;
    var list = null;
    for (var child = root.firstElementChild; child; child = child.nextElementSibling) {
      if (child.tagName === 'pages') list = child;
    }
    if (list) walk(list, 0, false);
    var projectTitle = root.getAttribute('name') || '';
    document.title = projectTitle || document.title;
    document.getElementById('panelTitle').textContent = projectTitle;
  }

  // Pages the panel and the previous/next buttons go through.
  var visible = pages.filter(function (p) { return !p.folder && (!p.hidden || config.isShowAllPageNode === true); });
  var history = [];
  var current = null;

  var canvas = document.getElementById('canvas');
  var shell = document.getElementById('shell');
  var screen = document.getElementById('screen');
  var picture = document.getElementById('picture');
  var links = document.getElementById('links');
  var fallback = document.getElementById('fallback');
  var texts = document.getElementById('pageTexts');

  if (typeof config.background === 'string' && /^#[0-9A-Fa-f]{6}$/.test(config.background)) {
    document.body.style.background = config.background;
    canvas.style.background = config.background;
  }
  var shellName = typeof config.shell === 'string' ? config.shell : '';
  if (shellName === 'iPhone' || shellName === 'Android') shell.className = 'device';
  if (shellName === 'iPad' || shellName === 'Tablet') shell.className = 'device pad';
  if (config.hoverShowLinks === true) links.classList.add('hover');
  // A click beside every link shows where the links are, for a moment.
  if (config.hintLinks === true) {
    var hintTimer = 0;
    screen.addEventListener('click', function (event) {
      if (event.target.classList && event.target.classList.contains('link')) return;
      links.classList.add('hint');
      window.clearTimeout(hintTimer);
      hintTimer = window.setTimeout(function () { links.classList.remove('hint'); }, 800);
    });
  }

  function pageTexts(doc) {
    var result = [];
    if (!doc) return result;
    var controls = doc.getElementsByTagName('control');
    for (var i = 0; i < controls.length; i++) {
      for (var c = controls[i].firstElementChild; c; c = c.nextElementSibling) {
        if ((c.tagName === 'text' || c.tagName === 'caption') && c.textContent) result.push(storedText(c.textContent));
      }
    }
    return result;
  }

  function number(value) {
    var n = Number(value);
    return isFinite(n) ? n : 0;
  }

  // The page's background over the box's white, as the editor draws it.
  function pageFill(colour) {
    if (typeof colour !== 'string' || !/^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$/.test(colour)) return '';
    return 'linear-gradient(' + colour + ', ' + colour + ')';
  }

  function draw(id) {
    var info = Object.prototype.hasOwnProperty.call(pictures, id) ? pictures[id] : null;
    links.textContent = '';
    fallback.textContent = '';
    texts.textContent = '';
    var page = byId[id];
    document.getElementById('pageTitle').textContent = page ? page.title : '';
    if (info && typeof info.picture === 'string') {
      var width = number(info.width);
      var height = number(info.height);
      // A web page's picture ends at its lowest component; its box goes on
      // down to the page's own height in the page's background.
      screen.style.width = width + 'px';
      screen.style.height = Math.max(height, number(info.boxHeight)) + 'px';
      screen.style.backgroundImage = pageFill(info.background);
      picture.hidden = false;
      picture.width = width;
      picture.height = height;
      picture.src = info.picture;
      if (typeof info.picture2x === 'string') picture.srcset = info.picture + ' 1x, ' + info.picture2x + ' 2x';
      (Array.isArray(info.links) ? info.links : []).forEach(function (link) {
        if (typeof link.target !== 'string') return;
        var area = document.createElement('div');
        area.className = 'link' + (config.alwaysShowLinks === true ? ' marked' : '');
        area.style.left = (number(link.left) - number(info.left)) + 'px';
        area.style.top = (number(link.top) - number(info.top)) + 'px';
        area.style.width = number(link.width) + 'px';
        area.style.height = number(link.height) + 'px';
        area.dataset.target = link.target;
        area.addEventListener('click', function () { follow(link.target); });
        links.appendChild(area);
      });
    } else {
      picture.hidden = true;
      picture.removeAttribute('src');
      picture.removeAttribute('srcset');
      screen.style.width = '';
      screen.style.height = '';
      screen.style.backgroundImage = '';
      fallback.textContent = page ? page.title : '';
    }
    pageTexts(readXml(id)).forEach(function (text) {
      var line = document.createElement('p');
      line.textContent = text;
      texts.appendChild(line);
    });
  }

  function renderPanel() {
    var list = document.getElementById('pageList');
    list.textContent = '';
    pages.forEach(function (p) {
      if (p.hidden && config.isShowAllPageNode !== true) return;
      var item = document.createElement('li');
      item.textContent = p.title;
      item.style.paddingLeft = (16 + 14 * p.depth) + 'px';
      if (p.folder) {
        item.className = 'folder';
      } else {
        if (p.hidden) item.className = 'hidden-page';
        if (p.id === current) item.classList.add('current');
        item.addEventListener('click', function () { show(p.id, true); });
      }
      list.appendChild(item);
    });
  }

  function updateTools() {
    var index = visible.findIndex(function (p) { return p.id === current; });
    document.getElementById('btnBack').disabled = history.length === 0;
    document.getElementById('btnPrevious').disabled = index <= 0;
    document.getElementById('btnNext').disabled = index < 0 || index >= visible.length - 1;
  }

  function show(id, remember) {
    if (!Object.prototype.hasOwnProperty.call(byId, id)) return;
    if (remember && current !== null && current !== id) history.push(current);
    current = id;
    document.body.dataset.page = id;
    draw(id);
    renderPanel();
    updateTools();
    // Each page opens at its top left, whatever the last one was scrolled to.
    canvas.scrollTo(0, 0);
    window.scrollTo(0, 0);
  }

  function back() {
    if (history.length) show(history.pop(), false);
  }

  function follow(target) {
    if (target === BACK) back();
    else show(target, true);
  }

  function step(delta) {
    var index = visible.findIndex(function (p) { return p.id === current; });
    var next = visible[index + delta];
    if (next) show(next.id, true);
  }

  document.getElementById('panel').hidden = config.showControlPanel !== true;
  document.getElementById('toolbar').hidden = config.isShowPreviewTools !== true;
  document.getElementById('btnBack').addEventListener('click', back);
  document.getElementById('btnHome').addEventListener('click', function () {
    if (visible.length) show(visible[0].id, true);
  });
  document.getElementById('btnPrevious').addEventListener('click', function () { step(-1); });
  document.getElementById('btnNext').addEventListener('click', function () { step(1); });
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Backspace' || (event.altKey && event.key === 'ArrowLeft')) back();
  });

  var first = visible.length ? visible[0] : pages.filter(function (p) { return !p.folder; })[0];
  if (first) show(first.id, false);
  else renderPanel();
})();
