// Letters to parents, one A4 page per child, in English (lang=en) or Chinese
// (lang=zh): for the children of a class (?class=NAME) or one child
// (&id=ID) that have been tested. Names and IDs are put in as text.
'use strict';

const NO_THRESHOLD = 2147483647;

const WORDS = {
  en: {
    title: 'Hearing screening at school',
    dear: (name) => 'Dear parent or guardian of ' + name + ',',
    tested: (name, className, date) => 'On ' + date + ' ' + name + (className ? ' (class ' + className + ')' : '') +
      ' took part in the hearing screening at school. A child plays a short game with headphones and touches the screen for each tone heard.',
    pass: 'Your child passed the screening in both ears. Nothing more needs to be done.',
    passMore: 'If you ever notice that your child does not hear well, speaks unclearly or does not react when called, please see your family doctor: a screening cannot rule out every hearing problem.',
    rescreen: 'Your child did not pass the screening this time. This is common and often has a simple cause, such as a cold, wax in the ear or noise in the room; it does not mean that your child has a hearing loss.',
    rescreenMore: 'We will screen your child\u2019s hearing again in the next weeks and let you know the result.',
    refer: 'Your child did not pass the screening, nor the second screening that followed it.',
    referMore: 'We recommend that your child\u2019s hearing is tested by an audiologist or an ear, nose and throat doctor. Please make an appointment (your family doctor can refer you) and bring this letter with you.',
    incomplete: 'The screening could not be completed reliably this time, for example because your child was tired or distracted.',
    incompleteMore: 'We will screen your child again in the next weeks.',
    results: 'Results of the last screening (hearing levels in dB HL; a pass is 20 dB HL or better, at the youngest ages a little more):',
    hz: 'Hz', right: 'Right ear', left: 'Left ear', none: 'none',
    audiogram: 'Audiogram of the last screening',
    signature: 'With kind regards, the school\u2019s hearing screening team',
    note: 'This letter reports a screening, not a medical diagnosis.',
    child: 'your child',
  },
  zh: {
    title: '学校听力筛查结果通知',
    dear: (name) => '尊敬的' + name + '的家长：',
    tested: (name, className, date) => date + '，' + name + (className ? '（' + className + '班）' : '') +
      '参加了学校的听力筛查。孩子戴着耳机玩一个简短的游戏，每听到一个声音就触摸一下屏幕。',
    pass: '您的孩子双耳均通过了筛查，无需进一步处理。',
    passMore: '如果您发现孩子听不清、说话不清楚，或叫他时没有反应，请带孩子去看医生：筛查不能排除所有听力问题。',
    rescreen: '您的孩子这次没有通过筛查。这种情况很常见，往往有简单的原因，例如感冒、耳垢或环境噪声，并不表示孩子有听力损失。',
    rescreenMore: '我们会在接下来的几周内为孩子再做一次筛查，并把结果告诉您。',
    refer: '您的孩子没有通过筛查，随后的第二次筛查也没有通过。',
    referMore: '我们建议由听力师或耳鼻喉科医生为孩子做一次全面的听力检查。请预约就诊（家庭医生可为您转诊），并带上这封信。',
    incomplete: '这次筛查未能可靠地完成，例如孩子当时疲倦或分心。',
    incompleteMore: '我们会在接下来的几周内为孩子再做一次筛查。',
    results: '最近一次筛查的结果（听阈，单位 dB HL；20 dB HL 或更好为通过，年龄很小的孩子标准略宽）：',
    hz: '频率（Hz）', right: '右耳', left: '左耳', none: '无',
    audiogram: '最近一次筛查的听力图',
    signature: '此致 敬礼！学校听力筛查小组',
    note: '本信报告的是筛查结果，不是医学诊断。',
    child: '孩子',
  },
};

function el(tag, attributes, ...children) {
  const node = document.createElement(tag);
  for (const key of Object.keys(attributes || {})) {
    if (key === 'text') node.textContent = attributes[key];
    else if (key === 'class') node.className = attributes[key];
    else node.setAttribute(key, attributes[key]);
  }
  for (const child of children) node.append(child);
  return node;
}

async function get(path) {
  const response = await fetch('/api/v1/dashboard/' + path, { credentials: 'same-origin' });
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || 'HTTP ' + response.status);
  return body;
}

function day(iso, lang) {
  const date = new Date(iso);
  if (isNaN(date)) return iso;
  return date.toLocaleDateString(lang === 'zh' ? 'zh-CN' : 'en-GB', { year: 'numeric', month: 'long', day: 'numeric' });
}

function letter(child, test, lang) {
  const w = WORDS[lang];
  const name = child.name || child.id;
  const page = el('section', { class: 'letter', lang: lang === 'zh' ? 'zh-CN' : 'en', 'data-id': child.id });
  page.append(el('p', { class: 'date', text: day(new Date().toISOString(), lang) }),
    el('h1', { text: w.title }), el('p', { text: w.dear(name) }),
    el('p', { text: w.tested(name, child.className, day(test.startedAt, lang)) }));
  const status = child.status;
  if (status === 'pass') {
    page.append(el('p', { class: 'result', text: w.pass }), el('p', { text: w.passMore }));
  } else if (status === 'refer') {
    page.append(el('p', { class: 'result', text: w.refer }), el('p', { text: w.referMore }));
  } else if (status === 'rescreen') {
    page.append(el('p', { class: 'result', text: w.rescreen }), el('p', { text: w.rescreenMore }));
  } else {
    page.append(el('p', { class: 'result', text: w.incomplete }), el('p', { text: w.incompleteMore }));
  }
  if (status === 'refer' || status === 'rescreen') {
    // As the game's report writes them: "<20" below the softest tone, ">50" not heard at the loudest.
    const value = (v) => (v === NO_THRESHOLD ? w.none : v < 20 ? '<20' : v > test.highestLevel ? '>' + test.highestLevel : String(v));
    page.append(el('p', { text: w.results }),
      el('table', {}, el('tr', {}, el('th', { text: w.hz }), ...test.frequencies.map((f) => el('th', { text: String(f) }))),
        el('tr', {}, el('th', { text: w.right }), ...test.thresholdsRight.map((v) => el('td', { text: value(v) }))),
        el('tr', {}, el('th', { text: w.left }), ...test.thresholdsLeft.map((v) => el('td', { text: value(v) })))));
    if (status === 'refer') {
      page.append(el('img', { alt: w.audiogram, src: '/api/v1/dashboard/audiogram.svg?' + new URLSearchParams({ test: test.sessionGuid, lang }) }));
    }
  }
  page.append(el('p', { text: w.signature }), el('p', { class: 'note', text: w.note }));
  return page;
}

async function start() {
  const params = new URLSearchParams(location.search);
  const lang = params.get('lang') === 'zh' ? 'zh' : 'en';
  document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
  const className = params.get('class') || '';
  const id = params.get('id');
  const letters = document.getElementById('letters');
  try {
    const ids = id !== null ? [id] : (await get('class?' + new URLSearchParams({ name: className }))).children.map((c) => c.id);
    for (const childId of ids) {
      const { child, tests } = await get('child?' + new URLSearchParams({ class: className, id: childId }));
      if (tests.length) letters.append(letter(child, tests[0], lang));
    }
    const images = Array.from(letters.querySelectorAll('img'));
    await Promise.all(images.map((img) => (img.complete ? null : new Promise((done) => { img.onload = done; img.onerror = done; }))));
    document.body.dataset.letters = String(letters.children.length);
  } catch (error) {
    document.getElementById('problem').textContent = error.message;
    document.body.dataset.letters = 'failed';
  }
}

start();
