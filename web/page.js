'use strict';
// The window in a page: the same fields, a press of 计算 runs the core (WebAssembly, in this
// file) and shows what it returns. Nothing is fetched; files come and go through the browser.
(() => {
  const $ = (id) => document.getElementById(id);
  const failMark = '★★★';
  const storeyLabels = ['地下室一层', '地下室二层', '地下室三层', '地下室四层'];
  // Height, thickness, outer and inner factor, top restraint; storeys 1..4.
  const storeyFields = [
    ['Edit5', 'Edit6', 'Edit19', 'Edit38', 'ComboBox5'],
    ['Edit7', 'Edit10', 'Edit20', 'Edit39', 'ComboBox6'],
    ['Edit11', 'Edit12', 'Edit21', 'Edit40', 'ComboBox7'],
    ['Edit13', 'Edit14', 'Edit22', 'Edit41', 'ComboBox8'],
  ];
  const barFields = [['Edit27', 'Edit26'], ['Edit28', 'Edit25'], ['Edit16', 'Edit24'], ['Edit17', 'Edit18']];
  const checkFields = [
    ['EditPsiQ', '准永久值系数 ψq'],
    ['EditGammaGCode', '现行规范恒载分项系数 γG'],
    ['EditGammaQCode', '现行规范活载分项系数 γQ'],
    ['EditK0Code', '静止土压力系数 K0'],
    ['EditWaterCode', '设计水位埋深(mm)'],
    ['EditGamma0Code', '结构重要性系数 γ0'],
    ['EditCoverOutCode', '迎土面保护层厚度(mm)'],
    ['EditCoverInCode', '背土面保护层厚度(mm)'],
    ['EditHBarsCode', '水平分布筋'],
    ['EditWlimOutCode', '迎土面裂缝宽度限值(mm)'],
    ['EditWlimInCode', '背土面裂缝宽度限值(mm)'],
  ];
  const titleFields = [
    ['EditProjectName', '工程名称'], ['EditMemberId', '构件编号'], ['EditDesigner', '设计'], ['EditChecker', '校对'],
    ['EditApprover', '审核'], ['EditDate', '日期']
  ];
  const textCombos = new Set(['ComboBox2', 'ComboBox3']);

  let core = null;      // the WebAssembly module
  let defaults = null;  // the window's inputs at start, keyed by object name
  let walls = [{name: 'WQ1', inputs: null}];
  let current = 0;
  let fileName = '';
  let calculated = false;  // results on show
  let modified = false;    // inputs differ from the file
  let marked = null;
  let undo = null;  // the bars before the last design
  const diagrams = {load: null, moment: null};
  let resultDoc = null;  // the --json document of the results on show

  // A request goes to the core through its heap: ccall would copy a text argument onto the
  // stack (5 MB), and the summary of a thousand files or a large file opened would overrun it.
  function callCore(name, text) {
    const size = core.lengthBytesUTF8(text) + 1;
    const at = core._malloc(size);
    try {
      core.stringToUTF8(text, at, size);
      return core.ccall(name, 'string', ['number'], [at]);
    } finally {
      core._free(at);
    }
  }
  function call(name, request) {
    const text = request === undefined ? core.ccall(name, 'string', [], []) : callCore(name, JSON.stringify(request));
    return JSON.parse(text);
  }
  const callText = (name, text) => JSON.parse(callCore(name, text));

  // ---- the fields -------------------------------------------------------------------------
  function el(tag, props = {}, children = []) {
    const e = Object.assign(document.createElement(tag), props);
    for (const c of children) e.append(c);
    return e;
  }
  // The storey and bar grids are laid out in rows but written column by column, so that Tab goes
  // down a column: heights of storeys 1..4, then thicknesses, and so on.
  function buildFields() {
    const place = (e, row, column, storey) => {
      e.style.gridArea = `${row} / ${column}`;
      if (storey) e.dataset.storey = storey;
      return e;
    };
    const heads = ['层高', '墙厚', '配筋放大系数 外侧', '配筋放大系数 内侧', '层顶约束'];
    storeyLabels.forEach((label, i) => {
      $('storeyGrid').append(place(el('span', {textContent: label}), i + 3, 1, i + 1));
      $('barGrid').append(place(el('span', {textContent: label}), i + 2, 1, i + 1));
    });
    heads.forEach((head, k) => {
      storeyFields.forEach((ids, i) => {
        const id = ids[k];
        const control = k === 4 ?
            el('select', {id}, ['铰接', '刚接', '自由'].map((t) => el('option', {textContent: t}))) :
            el('input', {id});
        control.setAttribute('aria-label', `${storeyLabels[i]} ${head}`);
        $('storeyGrid').append(place(control, i + 3, k + 2, i + 1));
      });
    });
    for (let k = 0; k < 2; ++k) {
      barFields.forEach((ids, i) => {
        const input = el('input', {id: ids[k]});
        input.setAttribute('aria-label', `${storeyLabels[i]} ${k === 0 ? '外侧配筋' : '内侧配筋'}`);
        $('barGrid').append(place(input, i + 2, k + 2, i + 1));
      });
    }
    for (const [box, fields] of [['checkInputs', checkFields], ['titleInputs', titleFields]]) {
      for (const [id, label] of fields)
        $(box).append(el('label', {htmlFor: id, textContent: label}), el('input', {id}));
    }
  }

  function readInputs() {
    const inputs = {};
    for (const key of Object.keys(defaults)) {
      const e = $(key);
      if (e.type === 'checkbox')
        inputs[key] = e.checked;
      else if (e.tagName === 'SELECT')
        inputs[key] = textCombos.has(key) ? e.value : e.selectedIndex;
      else
        inputs[key] = e.value;
    }
    return inputs;
  }
  function writeInputs(inputs) {
    for (const key of Object.keys(defaults)) {
      const e = $(key), v = inputs[key] ?? defaults[key];
      if (e.type === 'checkbox')
        e.checked = v;
      else if (e.tagName === 'SELECT' && !textCombos.has(key))
        e.selectedIndex = v;
      else
        e.value = v;
    }
    showStoreyRows();
    barEditsFollowMode();
  }

  // Rows of storeys beyond the count are hidden, not cleared: their texts stay for later.
  function showStoreyRows() {
    const n = $('ComboBox1').selectedIndex + 1;
    for (const e of document.querySelectorAll('[data-storey]'))
      e.classList.toggle('hidden', Number(e.dataset.storey) > n);
  }
  // In automatic mode the bar edits show what the calculation chose: outputs, not inputs.
  function barEditsFollowMode() {
    const automatic = $('ComboBox4').selectedIndex === 0;
    for (const id of barFields.flat()) {
      $(id).readOnly = automatic;
      $(id).title = automatic ? '自动配筋时由计算填写' : '';
    }
  }

  // ---- messages and marks -----------------------------------------------------------------
  function showAlert(text) {
    $('alert').textContent = text;
    $('alert').hidden = !text;
  }
  function clearMark() {
    marked?.classList.remove('marked');
    marked = null;
  }
  function markField(id) {
    clearMark();
    const e = id ? $(id) : null;
    if (!e) return;
    const box = e.closest('details');
    if (box) box.open = true;
    e.classList.add('marked');
    marked = e;
    e.focus();
    if (e.select) e.select();
  }
  const errorText = (f) => f.message + (f.advice ? `\n\n刚度矩阵奇异。${f.advice}` : '');

  function setStale(stale) {
    $('results').classList.toggle('stale', stale);
    $('stale').hidden = !stale;
  }
  function inputsChanged() {
    modified = true;
    if (calculated) setStale(true);
    if (undo && !sameBars(readInputs(), undo.after)) setUndo(null);
  }

  // ---- the results ------------------------------------------------------------------------
  function memoText(r) {
    const lines = [...r.report];
    if (r.error) lines.push(`（计算在此中止：${errorText(r.error).split('\n')[0]}）`);
    if (r.warnings.length) lines.push('');
    for (const w of r.warnings) lines.push(`注：${w}`);
    return lines;
  }
  function showMemo(lines) {
    const memo = $('Memo1');
    memo.replaceChildren();
    lines.forEach((line, i) => {
      const span = el('span', {textContent: line + (i + 1 < lines.length ? '\n' : '')});
      if (line.includes(failMark)) span.className = 'fail';
      memo.append(span);
    });
    memo.scrollTop = 0;
  }
  function showVerdict(r) {
    const v = $('verdict');
    $('warnings').textContent = r.warnings.join('；');
    $('warnings').title = r.warnings.join('\n');
    if (!r.ok) {
      v.hidden = true;
      return;
    }
    const failed = r.report.filter((l) => l.includes(failMark)).length;
    v.textContent = failed === 0 ? '全部满足' : `${failed} 项不满足`;
    v.className = failed === 0 ? 'ok' : 'fail';
    v.title = failed === 0 ? '' : '点击跳到第一项不满足';
    v.hidden = false;
  }
  function showFirstFailure() {
    const span = [...$('Memo1').children].find((s) => s.className === 'fail');
    if (!span) return;
    for (const s of $('Memo1').querySelectorAll('.hit')) s.classList.remove('hit');
    span.classList.add('hit');
    span.scrollIntoView({block: 'center'});
    $('Memo1').focus();
  }
  function showCheck(r) {
    if (r.ok && r.check) {
      $('checkLines').textContent = r.check.join('\n');
      $('status').textContent = r.checkVerdict;
    } else {
      $('checkLines').textContent =
          r.ok && r.checkError ? `现行规范校核未进行：${r.checkError.message}` : '计算未完成，没有校核结果。';
      $('status').textContent = '';
    }
  }

  function calculate() {
    clearMark();
    showAlert('');
    walls[current].inputs = readInputs();
    const t0 = performance.now();
    const r = call('tervalin_calc', {inputs: walls[current].inputs});
    tervalin.lastCalcMs = performance.now() - t0;
    if (r.barsWritten) {
      for (const id of barFields.flat()) $(id).value = r.inputs[id];
      walls[current].inputs = readInputs();
    }
    if (r.reportStarted) showMemo(memoText(r));
    if (r.loadSvg) $('Image2').innerHTML = diagrams.load = r.loadSvg;
    if (r.momentSvg) $('Image3').innerHTML = diagrams.moment = r.momentSvg;
    showVerdict(r);
    showCheck(r);
    calculated = r.ok;
    resultDoc = r.result;
    $('exportJson').disabled = false;
    setStale(false);
    const notes = [...r.solverMessages];
    if (r.error) {
      notes.push(errorText(r.error));
      showAlert(notes.join('\n'));
      markField(r.error.field);
    } else if (r.checkError) {
      notes.push(`现行规范校核未进行：${r.checkError.message}`);
      showAlert(notes.join('\n'));
      markField(r.checkError.field);
    } else {
      showAlert(notes.join('\n'));
    }
    return r;
  }

  // ---- 配筋设计 and its undo ---------------------------------------------------------------
  const barsOf = (inputs) => [...barFields.flat().map((id) => inputs[id]), inputs.ComboBox4];
  const sameBars = (a, b) => barsOf(a).join('\n') === barsOf(b).join('\n');
  function setUndo(u) {
    undo = u;
    $('undoDesign').disabled = !u;
  }
  function design() {
    clearMark();
    showAlert('');
    const before = readInputs();
    const r = call('tervalin_design', {inputs: before, mode: $('designCurrentCode').checked ? 'current' : 'classic'});
    if (!r.ok) {
      showAlert(r.error.message);
      markField(r.error.field);
      return;
    }
    for (const id of barFields.flat()) $(id).value = r.inputs[id];
    $('ComboBox4').selectedIndex = r.inputs.ComboBox4;
    barEditsFollowMode();
    modified = true;
    calculate();
    setUndo({before, after: readInputs()});
    if (r.messages.length) showAlert(`配筋设计\n${r.messages.join('\n')}`);
  }
  function undoDesign() {
    if (!undo) return;
    const {before} = undo;
    setUndo(null);
    for (const id of barFields.flat()) $(id).value = before[id];
    $('ComboBox4').selectedIndex = before.ComboBox4;
    barEditsFollowMode();
    inputsChanged();
  }


  // ---- 墙厚比选, in workers of its own: the page stays live, 取消 ends them ------------------
  // Each worker runs a share of the candidates (every parts-th); the rows of all the shares, put
  // in the core's order of one study (passing first, cheapest first, then by candidate), are the
  // study's.
  const study = {workers: [], rows: [], storeys: 0, sort: null, chosen: -1, shown: 300};
  const workerSource = `self.onmessage = (e) => createTervalin().then((m) => {
    const text = JSON.stringify(e.data), size = m.lengthBytesUTF8(text) + 1, at = m._malloc(size);
    m.stringToUTF8(text, at, size);
    // As text: a copy of one string crosses to the page faster than a clone of its rows.
    const done = m.ccall('tervalin_study', 'string', ['number'], [at]);
    m._free(at);
    postMessage({ done });
  });`;
  function studyMessage(text, error = false) {
    $('studyMessage').textContent = text;
    $('studyMessage').className = error ? 'error' : '';
  }
  function studyRunning(running) {
    $('studyStart').disabled = running;
    $('studyCancel').disabled = !running;
  }
  function stopStudy() {
    for (const worker of study.workers) worker.terminate();
    study.workers = [];
    studyRunning(false);
  }
  // The table's columns: thickness, outer and inner bars of every storey, then the totals.
  function studyColumns() {
    const n = study.storeys, cols = [];
    for (const [g, head] of [['T', '墙厚(mm)'], ['outer', '外侧'], ['inner', '内侧']]) {
      for (let k = 1; k <= n; ++k) cols.push({head: `${k}层\n${head}`, value: (r) => r[g][k - 1], bars: g !== 'T'});
    }
    cols.push({head: '混凝土\n(m³/m)', value: (r) => r.concrete, text: (r) => r.concrete.toFixed(3)});
    cols.push({head: '钢筋\n(kg/m)', value: (r) => r.steel, text: (r) => r.steel.toFixed(1)});
    cols.push({head: '造价\n(元/m)', value: (r) => r.cost, text: (r) => r.cost.toFixed(0)});
    cols.push({head: '结论', value: (r) => (r.passes ? '满足' : r.fails), fails: true});
    return cols;
  }
  // Bars sort by their area per metre, as d12@200 < d12@150.
  const barArea = (t) => {
    const m = /^d(\d+)@(\d+)$/.exec(t);
    return m ? (Number(m[1]) ** 2) / Number(m[2]) : 0;
  };
  function showStudyRows() {
    const cols = studyColumns();
    $('studyTable').tHead.replaceChildren(el('tr', {}, cols.map((c, i) => {
      const th = el('th', {textContent: c.head + (study.sort?.col === i ? (study.sort.dir > 0 ? ' ▲' : ' ▼') : '')});
      th.addEventListener('click', () => {
        study.sort = {col: i, dir: study.sort?.col === i ? -study.sort.dir : 1};
        const key = cols[i].bars ? (r) => barArea(cols[i].value(r)) : cols[i].value;
        study.rows.sort((a, b) => {
          const x = key(a), y = key(b);
          return study.sort.dir * (typeof x === 'string' ? x.localeCompare(y, 'zh') : x - y);
        });
        study.chosen = -1;
        $('studyAdopt').disabled = true;
        showStudyRows();
      });
      return th;
    })));
    $('studyTable').tBodies[0].replaceChildren(...study.rows.slice(0, study.shown).map((r, i) => {
      const tr =
          el('tr', {className: i === study.chosen ? 'chosen' : ''},
             cols.map(
                 (c) => el(
                     'td',
                     {className: c.fails && !r.passes ? 'fails' : '', textContent: c.text ? c.text(r) : c.value(r)})));
      tr.addEventListener('click', () => {
        study.chosen = i;
        $('studyAdopt').disabled = false;
        for (const row of $('studyTable').tBodies[0].rows) row.classList.toggle('chosen', row === tr);
      });
      tr.addEventListener('dblclick', adoptStudyRow);
      return tr;
    }));
  }
  function startStudy() {
    stopStudy();
    const request = {
      inputs: readInputs(),
      start: Number($('StudyStart').value),
      end: Number($('StudyEnd').value),
      step: Number($('StudyStep').value),
      perStorey: $('StudyPerStorey').checked,
      mode: $('StudyMode').selectedIndex === 1 ? 'current' : 'classic',
      priceConcrete: Number($('StudyPriceConcrete').value),
      priceSteel: Number($('StudyPriceSteel').value),
    };
    study.rows = [];
    study.storeys = $('ComboBox1').selectedIndex + 1;
    study.sort = null;
    study.chosen = -1;
    $('studyAdopt').disabled = true;
    showStudyRows();
    $('studyProgress').value = 0;
    studyMessage('正在计算…');
    studyRunning(true);
    const started = performance.now();
    const source = URL.createObjectURL(new Blob([$('module').textContent, '\n', workerSource], {type: 'text/javascript'}));
    const parts = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 8));
    const done = new Array(parts).fill(0), totals = new Array(parts).fill(0), answers = [];
    const sum = (a) => a.reduce((x, y) => x + y, 0);
    for (let part = 0; part < parts; ++part) {
      const worker = new Worker(source);
      study.workers.push(worker);
      worker.onmessage = (e) => {
        if (e.data.progress) {
          [done[part], totals[part]] = e.data.progress;
          $('studyProgress').max = sum(totals);
          $('studyProgress').value = sum(done);
          if (totals.every((t) => t > 0)) studyMessage(`正在计算 ${sum(totals)} 个方案…`);
          return;
        }
        const r = JSON.parse(e.data.done);
        if (!r.ok) {
          stopStudy();
          studyMessage(r.error.message, true);
          return;
        }
        answers.push(r.rows);
        if (answers.length < parts) return;
        stopStudy();
        tervalin.lastStudyMs = performance.now() - started;
        const rows = answers.flat();
        rows.sort((a, b) => (a.passes !== b.passes ? (a.passes ? -1 : 1) : a.cost - b.cost || a.candidate - b.candidate));
        study.rows = rows;
        const passing = rows.filter((x) => x.passes).length;
        studyMessage(
            `共 ${rows.length} 个方案，${passing} 个满足全部验算；按造价排序，满足的在前。` +
            (rows.length > study.shown ? `（列出前 ${study.shown} 个）` : ''));
        showStudyRows();
      };
      worker.postMessage({...request, part, parts});
    }
  }
  function cancelStudy() {
    stopStudy();
    studyMessage('已取消。');
  }
  // The row's thicknesses and bars into the fields, bars by hand, as the window adopts a row.
  function adoptStudyRow() {
    const r = study.rows[study.chosen];
    if (!r) return;
    r.T.forEach((t, i) => {
      $(storeyFields[i][1]).value = String(t);
      $(barFields[i][0]).value = r.outer[i];
      $(barFields[i][1]).value = r.inner[i];
    });
    $('ComboBox4').selectedIndex = 1;
    barEditsFollowMode();
    inputsChanged();
    $('studyDialog').close();
  }

  // ---- files ------------------------------------------------------------------------------
  function download(name, data, type) {
    const a = el('a', {href: URL.createObjectURL(new Blob([data], {type})), download: name});
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  function showWalls() {
    const pick = $('wallSelect');
    pick.replaceChildren(...walls.map((w, i) => el('option', {textContent: w.name, value: i})));
    pick.selectedIndex = current;
    $('wallPick').hidden = walls.length < 2;
    $('fileName').textContent = fileName;
  }
  // 最近打开: the last files opened or saved, kept whole in the browser's storage (a page from
  // file:// cannot open a path again by itself).
  const recentKey = 'tervalin.recent';
  function recentFiles() {
    try {
      return JSON.parse(localStorage.getItem(recentKey)) ?? [];
    } catch {
      return [];
    }
  }
  function remember(name, text) {
    if (!name) return;
    const list = [{name, text}, ...recentFiles().filter((f) => f.name !== name)].slice(0, 8);
    try {
      localStorage.setItem(recentKey, JSON.stringify(list));
    } catch {
      // storage full or refused: the list stays as it was
    }
    showRecent();
  }
  function showRecent() {
    const list = recentFiles();
    $('recent').replaceChildren(
        el('option', {textContent: '最近打开…', value: ''}),
        ...list.map((f, i) => el('option', {textContent: f.name, value: String(i)})));
    $('recent').disabled = list.length === 0;
  }

  function openText(text, name) {
    const r = callText('tervalin_open', text);
    if (!r.ok) {
      showAlert(name ? `${name}：${r.error.message}` : r.error.message);
      return false;
    }
    walls = r.walls;
    current = 0;
    fileName = name;
    writeInputs(walls[0].inputs);
    showWalls();
    modified = false;
    calculated = false;
    setStale(false);
    setUndo(null);
    clearMark();
    showAlert('');
    remember(name, text);
    return true;
  }
  function saveText() {
    walls[current].inputs = readInputs();
    const r = call('tervalin_save', {walls});
    if (!r.ok) throw new Error(r.error.message);
    return r.text;
  }
  function save() {
    let text;
    try {
      text = saveText();
    } catch (e) {
      showAlert(e.message);
      return;
    }
    if (!fileName) fileName = `${walls[current].name}.twall`;
    download(fileName, text, 'application/json');
    modified = false;
    showWalls();
    remember(fileName, text);
  }
  function pngOf(svg, name) {
    const img = new Image();
    img.onload = () => {
      const c = el('canvas', {width: img.width, height: img.height});
      const g = c.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, c.width, c.height);
      g.drawImage(img, 0, 0);
      c.toBlob((b) => download(name, b, 'image/png'));
    };
    img.src = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
  }

  // The sheet's title block, filled from 计算书信息 as the page goes to print.
  function fillPrintHead() {
    const cell = (text) => el('td', {textContent: text});
    const v = (id) => $(id).value;
    $('printHead')
        .replaceChildren(
            el('tr', {},
               [
                 cell('工程名称'), cell(v('EditProjectName')), cell('构件编号'),
                 cell(v('EditMemberId') || walls[current].name)
               ]),
            el('tr', {}, [cell('设计'), cell(v('EditDesigner')), cell('校对'), cell(v('EditChecker'))]),
            el('tr', {}, [cell('审核'), cell(v('EditApprover')), cell('日期'), cell(v('EditDate'))]));
    $('checkResult').open = true;
  }

  // ---- wiring -----------------------------------------------------------------------------
  function wire() {
    $('Button1').addEventListener('click', calculate);
    $('design').addEventListener('click', design);
    $('undoDesign').addEventListener('click', undoDesign);
    $('save').addEventListener('click', save);
    $('print').addEventListener('click', () => window.print());
    $('summary').addEventListener('click', () => $('summaryFiles').click());
    $('summaryFiles').addEventListener('change', async (e) => {
      const files = await Promise.all([...e.target.files].map(async (f) => ({name: f.name, text: await f.text()})));
      e.target.value = '';
      if (files.length) download('汇总.csv', tervalin.summary(files), 'text/csv');
    });
    $('exportJson').addEventListener('click', () => {
      if ($('results').classList.contains('stale'))
        return showAlert('输入已修改，计算结果与输入不符。请重新计算后再导出。');
      const name = (fileName || walls[current].name).replace(/\.twall$/i, '');
      return resultDoc && download(`${name}.json`, resultDoc, 'application/json');
    });
    window.addEventListener('beforeprint', fillPrintHead);
    $('open').addEventListener('click', () => {
      if (modified && !confirm(`“${fileName || walls[current].name}”的输入已修改。放弃修改并打开其他文件？`)) return;
      $('openFile').click();
    });
    $('openFile').addEventListener('change', async (e) => {
      const f = e.target.files[0];
      if (f) openText(await f.text(), f.name);
      e.target.value = '';
    });
    $('recent').addEventListener('change', (e) => {
      const f = recentFiles()[Number(e.target.value)];
      e.target.selectedIndex = 0;
      if (!f) return;
      if (modified && !confirm(`“${fileName || walls[current].name}”的输入已修改。放弃修改并打开其他文件？`)) return;
      openText(f.text, f.name);
    });
    $('wallSelect').addEventListener('change', (e) => {
      walls[current].inputs = readInputs();
      current = Number(e.target.value);
      writeInputs(walls[current].inputs);
      if (calculated) setStale(true);
    });
    $('verdict').addEventListener('click', showFirstFailure);
    $('study').addEventListener('click', () => $('studyDialog').showModal());
    $('studyStart').addEventListener('click', startStudy);
    $('studyCancel').addEventListener('click', cancelStudy);
    $('studyAdopt').addEventListener('click', adoptStudyRow);
    $('studyForm').addEventListener('submit', (e) => e.submitter?.id === 'studyClose' || e.preventDefault());
    $('studyDialog').addEventListener('close', () => study.workers.length > 0 && cancelStudy());
    for (const b of document.querySelectorAll('[data-svg]')) {
      b.addEventListener(
          'click',
          () => diagrams[b.dataset.svg] && download(`${b.dataset.svg}.svg`, diagrams[b.dataset.svg], 'image/svg+xml'));
    }
    for (const b of document.querySelectorAll('[data-png]')) {
      b.addEventListener(
          'click', () => diagrams[b.dataset.png] && pngOf(diagrams[b.dataset.png], `${b.dataset.png}.png`));
    }
    const inputs = $('inputs');
    inputs.addEventListener('input', inputsChanged);
    inputs.addEventListener('change', (e) => {
      if (e.target.id === 'ComboBox1') showStoreyRows();
      if (e.target.id === 'ComboBox4') barEditsFollowMode();
      if (e.target.tagName === 'SELECT' || e.target.type === 'checkbox') inputsChanged();
    });
    inputs.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && (e.target.tagName === 'INPUT' || e.target.tagName === 'SELECT')) {
        e.preventDefault();
        calculate();
      }
    });
    document.addEventListener('keydown', (e) => {
      if (e.key === 'F5') {
        e.preventDefault();
        calculate();
      } else if ((e.ctrlKey || e.metaKey) && (e.key === 'd' || e.key === 'D')) {
        e.preventDefault();
        design();
      }
    });
    window.addEventListener('beforeunload', (e) => {
      if (modified) e.preventDefault();
    });
  }

  // For scripts and tests: the report exactly as `tervalin-cli calc FILE [--check]` prints it
  // and its --json document.
  const tervalin = {
    run(text, {check = false, file} = {}) {
      const r = call('tervalin_run', {text, check, ...(file === undefined ? {} : {file})});
      if (r.json === undefined) throw new Error(r.error?.message);
      return {report: r.report, result: JSON.parse(r.json), json: r.json, ok: r.ok};
    },
    calculate: () => calculate(),
    // The CSV of `tervalin-cli calc --summary OUT.csv --check FILE…` for [{name, text}].
    summary(files) {
      const r = call('tervalin_summary', {files, check: true});
      if (!r.ok) throw new Error(r.error.message);
      return r.csv;
    },
    repeat: (count) => core.ccall('tervalin_repeat', 'number', ['number'], [count]),
    open: (text, name = '') => openText(text, name),
    save: () => saveText(),
    lastCalcMs: 0,
    lastStudyMs: 0,
    readyMs: 0,
  };
  window.tervalin = tervalin;

  tervalin.ready = createTervalin().then((module) => {
    core = module;
    const d = call('tervalin_defaults');
    defaults = d.inputs;
    $('ComboBox2').replaceChildren(...d.concrete.map((t) => el('option', {textContent: t})));
    $('ComboBox3').replaceChildren(...d.steel.map((t) => el('option', {textContent: t})));
    buildFields();
    writeInputs(defaults);
    walls[0].inputs = readInputs();
    wire();
    showRecent();
    tervalin.readyMs = performance.now();
    document.body.dataset.ready = '1';
  });
})();
